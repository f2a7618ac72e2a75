#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace apptest {

// Every named icon as a tiny SVG of its own colour in a temporary folder, so the tests need none of the
// artwork. The colours tell the names apart, and an inverted picture never equals a loaded one.
class TinyIcons final : public ::testing::Environment {
public:
    void SetUp() override;

    // The file that holds the named image.
    static QString fileOf(const char* name);

private:
    QTemporaryDir folder_;
};

} // namespace apptest
