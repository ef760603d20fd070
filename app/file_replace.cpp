#include "app/file_replace.h"

std::string TemporaryPathFor(const std::string& path)
{
    std::string temp = path;
    if (!temp.empty())
        temp.back() = temp.back() == '~' ? '_' : '~';
    return temp;
}
