// midigen: writes the game's default music files into a folder (midigen FOLDER [--list]).
#include "pieces.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: midigen FOLDER [--list]\n");
        return 2;
    }
    const std::string folder = argv[1];
    // "--list" is recognised only as the second argument; any later words are ignored.
    const bool list = argc > 2 && std::string(argv[2]) == "--list";
    // Composing throws std::logic_error on a length mismatch and std::invalid_argument on bad
    // notation; both land in the handler below.
    try {
        for (const orv::midi::Piece& piece : orv::midi::ComposeAll()) {
            const std::string path = folder + "/" + piece.fileName;
            // The first failed write stops the run, and files written before it stay on disk.
            if (!orv::midi::WriteFile(path, piece.bytes)) {
                std::fprintf(stderr, "midigen: cannot write %s\n", path.c_str());
                return 1;
            }
            if (list) std::printf("%s  %-16s %5.1f s  %zu bytes\n", piece.fileName.c_str(), piece.title.c_str(),
                                  piece.seconds, piece.bytes.size());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "midigen: %s\n", error.what());
        return 1;
    }
    return 0;
}
