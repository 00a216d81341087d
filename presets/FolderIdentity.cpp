/*
 * Reads the path's device and inode with stat, which follows links; a failed look-up or a
 * non-folder yields nothing.
 */
#include "presets/FolderIdentity.h"

#include <sys/stat.h>

std::optional<FolderIdentity> FolderIdentity::of (const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat (path.c_str(), &status) != 0 || ! S_ISDIR (status.st_mode))
        return std::nullopt;

    return FolderIdentity { (std::uint64_t) status.st_dev, (std::uint64_t) status.st_ino };
}
