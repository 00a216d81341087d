#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

/** Which folder a path leads to, links followed: its device and inode. Two
    paths lead to the same folder exactly when their identities are equal, so
    a scan can tell a folder it is already listing without resolving and
    comparing whole paths. POSIX. */
struct FolderIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    /** The folder at `path`, or nothing when the path leads to no folder. */
    static std::optional<FolderIdentity> of (const std::filesystem::path& path);

    bool operator== (const FolderIdentity& other) const noexcept
    {
        return device == other.device && inode == other.inode;
    }

    struct Hash
    {
        std::size_t operator() (const FolderIdentity& identity) const noexcept
        {
            return std::hash<std::uint64_t>() (identity.inode ^ (identity.device * 0x9e3779b97f4a7c15ull));
        }
    };
};
