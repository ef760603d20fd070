#include "settings/file_replace.h"

#include <cstdio>

std::string TemporaryPathFor(const std::string& path, unsigned nTry)
{
    const std::size_t slash = path.find_last_of("\\/");
    std::string temp = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    char name[16];
    std::snprintf(name, sizeof name, "~ZL%04X.tmp", nTry & 0xFFFFu);
    return temp + name;
}
