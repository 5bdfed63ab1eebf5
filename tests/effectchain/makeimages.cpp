// Writes stand-in factory images of the sizes the RA40 and VornPro windows
// restore from. Each has its own byte pattern, so a test can tell which image
// reached the device; preset images end with the factory trailer.
#include <cstdio>
#include <cstring>
#include <string>

namespace {
struct Image
{
    const char *tag;
    int size;
    int seed;
    bool presets;
};

const Image kImages[] = {
    {"ra40bp", 7370, 11, true},    // presets of most family-4 devices
    {"kxql40bp", 7370, 23, true},  // the second content line's presets
    {"ra40", 245760, 37, false},   // amp/IR image of most family-4 devices
    {"kxql40", 245760, 41, false}, // the second content line's amp/IR image
    {"qlwsbp", 17050, 53, true},   // VornPro presets
    {"qlws", 65536, 59, false},    // VornPro amp/IR image
};
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    for (const Image &im : kImages) {
        const std::string path = std::string(argv[1]) + "/" + im.tag + ".bin";
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            return 1;
        std::string bytes(size_t(im.size), '\0');
        for (int i = 0; i < im.size; ++i)
            bytes[size_t(i)] = char((i * 7 + im.seed + i / 251) & 0xFF);
        if (im.presets)
            std::memcpy(&bytes[size_t(im.size - 10)], "PATCHEND\0\0", 10);
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        std::fclose(f);
        if (!ok)
            return 1;
    }
    return 0;
}
