#pragma once

#include "Layout.h"
#include "platform/Descriptor.h"

#include <filesystem>
#include <string>

namespace platform::simulated {

// The root as a whole: whether it is ours, whether it is whole, and how a new one takes its place.

// Free to seed (missing or empty), or already a simulated Mac.
enum class RootUse { Vacant, Ours };

// What the root is to us. A simulated Mac is known by the mark that only seeding writes; a root made
// before the mark existed is known by its state file, and gets the mark. Throws RuntimeError naming the
// root for a link to nothing, something other than a folder, or a folder with other things in it, so a
// mistyped root never has someone's files wiped or mixed with ours; and naming what cannot be read, with
// why, for a root (or its state file) that permissions keep us from reading.
RootUse useOfRoot(const Layout& layout);

// Throws RuntimeError, telling to run `simmac init`, when a seeded root lacks one of the folders that
// seeding makes (a reset cut short by an older version, a folder deleted by hand).
void requireComplete(const Layout& layout);

// Whether a whole simulated Mac stands at the root at this moment: marked as ours, with its state file and
// every folder that seeding makes. Only looks; false while one is being removed, or before it is made.
bool standsWhole(const Layout& layout);

// What is wrong with the root, for when its lock cannot be taken; "" when nothing is seen to be.
std::string rootProblem(const Layout& layout);

// A simulated Mac built beside the root (a hidden folder next to it), so that it takes the root's place
// in one step and no other process ever sees half of one. Builds abandoned by a killed process are removed
// when the next one starts; whatever is left of this one goes when the object does.
class RootBuild {
public:
    // Makes the folder and marks it. Throws RuntimeError naming the root when it cannot.
    explicit RootBuild(const Layout& root);
    ~RootBuild();

    RootBuild(const RootBuild&) = delete;
    RootBuild& operator=(const RootBuild&) = delete;

    // Where to seed.
    const Layout& layout() const { return layout_; }

    // Moves the build to the vacant root. Answers false when the root has been filled meanwhile (another
    // process seeded it first).
    bool fillVacantRoot();

    // Puts the build in place of the existing root in one step. The old root is kept in the new one
    // (Layout::previousRoot) until the next reset, for processes still inside it. Run it under the root's
    // lock. Answers false when the root has gone meanwhile.
    bool replaceRoot();

    // The build folder, with a descriptor that holds a lock on it while it is being made.
    struct Folder {
        std::filesystem::path path;
        Descriptor descriptor;
    };

private:
    void discard() noexcept;

    std::filesystem::path root_; // the root's real folder: a root that is a link keeps its link
    Folder folder_;
    Layout layout_;
};

} // namespace platform::simulated
