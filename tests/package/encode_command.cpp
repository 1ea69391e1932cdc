// Prints what the game sends for a query: encode_command QUERY KEY. The packaging test asks the
// unpacked server with it.
#include <iostream>

#include "protocol/request_query.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: encode_command QUERY KEY\n";
        return 2;
    }
    std::cout << tpserver::encodeCommand(argv[1], argv[2]) << "\n";
    return 0;
}
