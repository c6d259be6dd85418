#pragma once

// A chain of folders nested under a temporary folder until its path is longer than the
// system takes in one call: on POSIX PATH_MAX, made and removed one name at a time through
// descriptors, since no call takes the whole path; on Windows MAX_PATH, made and removed
// in the long form (\\?\), which takes paths up to 32 767 characters.

#include "temporaryfolder.h"

#include <climits>
#include <string>
#include <vector>

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

class DeepFolder
{
public:
    /// Nests folders of 100 characters' names until the path is at least length long.
    explicit DeepFolder(std::size_t length = MAX_PATH + 300)
    {
        m_path = m_base.path().native();
        for (int i = 0; m_path.size() < length; ++i) {
            const std::wstring next = m_path + L"\\level" + std::to_wstring(i) + L"_" + std::wstring(100, L'd');
            if (!CreateDirectoryW(longForm(next).c_str(), nullptr))
                break;
            m_path = next;
            m_folders.push_back(next);
        }
    }
    ~DeepFolder()
    {
        for (const std::wstring &file : m_files)
            DeleteFileW(longForm(file).c_str());
        for (std::size_t i = m_folders.size(); i > 0; --i)
            RemoveDirectoryW(longForm(m_folders[i - 1]).c_str());
    }
    DeepFolder(const DeepFolder &) = delete;
    DeepFolder &operator=(const DeepFolder &) = delete;

    /// The innermost folder's whole path, in the ordinary form.
    const std::wstring &path() const { return m_path; }

    /// The long form of a whole path.
    static std::wstring longForm(const std::wstring &path) { return L"\\\\?\\" + path; }

    /// Writes bytes as a file of the innermost folder.
    bool write(const std::wstring &name, const std::string &bytes)
    {
        const std::wstring file = m_path + L"\\" + name;
        const HANDLE handle = CreateFileW(longForm(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        m_files.push_back(file);
        DWORD written = 0;
        const bool whole = WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr)
            && written == bytes.size();
        return CloseHandle(handle) && whole;
    }

private:
    TemporaryFolder m_base;
    std::wstring m_path;
    std::vector<std::wstring> m_folders;
    std::vector<std::wstring> m_files;
};

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class DeepFolder
{
public:
    /// Nests folders of 200 bytes' names until the path is at least length bytes long.
    explicit DeepFolder(std::size_t length = PATH_MAX + 200)
    {
        m_path = m_base.path().native();
        m_levels.push_back(::open(m_path.c_str(), O_DIRECTORY | O_CLOEXEC));
        for (int i = 0; m_path.size() < length; ++i) {
            const std::string name = "level" + std::to_string(i) + "_" + std::string(200, 'd');
            if (::mkdirat(m_levels.back(), name.c_str(), 0700) != 0)
                break;
            m_names.push_back(name);
            m_levels.push_back(::openat(m_levels.back(), name.c_str(), O_DIRECTORY | O_CLOEXEC));
            m_path += "/" + name;
        }
    }
    ~DeepFolder()
    {
        for (const std::string &file : m_files)
            ::unlinkat(m_levels.back(), file.c_str(), 0);
        for (std::size_t i = m_names.size(); i > 0; --i) {
            ::close(m_levels[i]);
            ::unlinkat(m_levels[i - 1], m_names[i - 1].c_str(), AT_REMOVEDIR);
        }
        ::close(m_levels[0]);
    }
    DeepFolder(const DeepFolder &) = delete;
    DeepFolder &operator=(const DeepFolder &) = delete;

    /// The innermost folder's whole path.
    const std::string &path() const { return m_path; }
    /// A descriptor of the innermost folder.
    int innermost() const { return m_levels.back(); }

    /// Writes bytes as a file of the innermost folder; mode 0755 makes it a program.
    bool write(const std::string &name, const std::string &bytes, mode_t mode = 0644)
    {
        const int fd = ::openat(m_levels.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        if (fd < 0)
            return false;
        m_files.push_back(name);
        const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        return ::close(fd) == 0 && written;
    }

    /// Puts a symbolic link to target in the innermost folder.
    bool link(const std::string &name, const std::string &target)
    {
        if (::symlinkat(target.c_str(), m_levels.back(), name.c_str()) != 0)
            return false;
        m_files.push_back(name);
        return true;
    }

private:
    TemporaryFolder m_base;
    std::string m_path;
    std::vector<int> m_levels;       // a descriptor for the base and each folder in it
    std::vector<std::string> m_names; // each folder's name, from the outermost
    std::vector<std::string> m_files;
};

#endif
