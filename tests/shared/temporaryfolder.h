#pragma once

// A folder of its own for the files a test writes, under the system's temporary folder,
// removed with what it holds at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (unsigned n = 0;; ++n) {
            m_path = base / ("quorvel-test-" + std::to_string(n) + "-" + std::to_string(std::rand()));
            std::error_code ec;
            if (std::filesystem::create_directory(m_path, ec))
                break;
        }
    }
    ~TemporaryFolder()
    {
        // Its permissions given back first, in case a test took them away.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    std::filesystem::path write(const std::string &name, const std::string &bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
