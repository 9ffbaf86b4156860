/*
 * Makes a uniquely named folder under the temporary directory with mkdtemp, and removes it with
 * all its contents on destruction.
 */
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <string>

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvi-test-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data()))
        path_ = made;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // If mkdtemp failed, the path stays empty and nothing is removed.
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}
