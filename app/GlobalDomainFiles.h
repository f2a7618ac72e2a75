#pragma once

#include "platform/Descriptor.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// The files of the global domain, which holds the appearance, as they stand at one moment: every file of the
// preferences folder under the domain's file name in any letter case, as the preference store finds it. Each
// is held open, so no file made later can take its identity: a domain written anew (by rename) is always
// another file, however fast the writes come and however coarse the file times are.
class GlobalDomainFiles {
public:
    explicit GlobalDomainFiles(std::filesystem::path preferencesFolder);

    // Whether the same files stand there now, unchanged.
    bool unchanged() const;

private:
    struct Held {
        std::string name;
        platform::Descriptor file;
        struct stat status;
    };

    std::filesystem::path folder_;
    std::vector<Held> files_; // by name
};
