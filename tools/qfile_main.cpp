#include "qfile.h"

#include <iostream>

int main(int argc, char** argv)
{
    return qfile::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
