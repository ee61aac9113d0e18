// PNG (zlib stored blocks, so no compressor is needed) and 24-bit BMP writers.
#include "platform/image_writer.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace rs {

namespace {

// Encodes RGBA pixels as PNG or BMP entirely in memory, then writes the bytes out in one go. Both
// writers first check the buffer against the dimensions. For PNG, the rows are gathered with their
// filter bytes, wrapped in an uncompressed zlib stream and cut into chunks that each carry a CRC;
// BMP rows are reordered and padded directly. PNG and the zlib checksum use big-endian numbers,
// while BMP and deflate block lengths use little-endian ones.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// A stored deflate block holds at most this many bytes.
constexpr size_t kStoredBlockMax = 65535;
// Image data goes out in several IDAT chunks so no chunk comes near PNG's 2^31 byte limit.
constexpr size_t kIdatChunkMax = size_t(1) << 20;

bool pixelsMatch(int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0) return false;
    // Dividing first keeps an overflowing w * h * 4 from passing as a match. The exact product
    // then catches leftover bytes: 9 bytes for a 2x1 image pass the division (9 / 4 / 2 = 1) but
    // are not 8.
    return rgba.size() / 4 / size_t(w) == size_t(h) && rgba.size() == size_t(w) * size_t(h) * 4;
}

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putLittleEndian16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putLittleEndian32(std::vector<uint8_t>& out, uint32_t v) {
    putLittleEndian16(out, v & 0xFFFF);
    putLittleEndian16(out, v >> 16);
}

// The array reference takes a four-letter literal plus its terminator, which is not written. The
// length counts the data alone, while the CRC covers type and data, hence the remembered start of
// the type.
void putChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
    putBigEndian32(out, uint32_t(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out, crc32(std::span(out).subspan(typeAt)));
}

// Every row starts with filter type 0 (none): stored blocks would not get smaller with filters.
std::vector<uint8_t> scanlines(int w, int h, const std::vector<uint8_t>& rgba) {
    // A 2x2 image has 8 bytes per row and yields 18 bytes in all, with one filter byte per row.
    size_t rowBytes = size_t(w) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(h));
    for (size_t y = 0; y < size_t(h); ++y) {
        raw.push_back(0);
        auto row = rgba.begin() + std::ptrdiff_t(y * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    return raw;
}

std::vector<uint8_t> zlibStored(std::span<const uint8_t> raw) {
    std::vector<uint8_t> out;
    // Rounds up, with at least one block even for empty input. 70000 bytes need two blocks, of
    // 65535 and 4465 bytes; with 5 bytes of header per block and 6 for the zlib header and
    // checksum, the stream takes 70016.
    size_t blocks = std::max<size_t>(1, (raw.size() + kStoredBlockMax - 1) / kStoredBlockMax);
    out.reserve(raw.size() + blocks * 5 + 6);
    out.push_back(0x78);  // deflate with a 32 KiB window
    out.push_back(0x01);  // no dictionary, check bits make the header a multiple of 31
    size_t at = 0;
    do {
        size_t len = std::min(kStoredBlockMax, raw.size() - at);
        bool last = at + len == raw.size();
        // Bit 0 marks the final block and the zero type bits mean stored. The rest of the byte is
        // padding, as stored lengths start on a byte boundary.
        out.push_back(last ? 1 : 0);
        putLittleEndian16(out, uint32_t(len));
        // Deflate repeats the length as its complement for checking: 4465 is 0x1171, followed by
        // 0xEE8E.
        putLittleEndian16(out, uint32_t(~len & 0xFFFF));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(at),
                   raw.begin() + std::ptrdiff_t(at + len));
        at += len;
    } while (at < raw.size());
    // The checksum covers the raw bytes, not the block headers.
    putBigEndian32(out, adler32(raw));
    return out;
}

bool writeFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a write error that shows up only then is still seen by the
    // check below.
    file.close();
    return !file.fail();
}

}  // namespace

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t previous) {
    static constexpr std::array<uint32_t, 256> kTable = makeCrcTable();
    // Undoes the final inversion of the previous result, which is what lets calls be chained; a
    // previous value of 0 gives the usual all-ones start.
    uint32_t c = previous ^ 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(std::span<const uint8_t> bytes, uint32_t previous) {
    constexpr uint32_t kMod = 65521;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before reducing.
    constexpr size_t kRun = 5552;
    // The low half is the byte sum and the high half the sum of those sums. From the default 1,
    // the single byte 97 makes both 98, giving 0x00620062.
    uint32_t a = previous & 0xFFFF, b = previous >> 16;
    for (size_t at = 0; at < bytes.size(); at += kRun) {
        size_t end = std::min(bytes.size(), at + kRun);
        for (size_t i = at; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (!pixelsMatch(w, h, rgba)) return false;
    std::vector<uint8_t> header;
    putBigEndian32(header, uint32_t(w));
    putBigEndian32(header, uint32_t(h));
    header.insert(header.end(),
                  {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter set, no interlace
    std::vector<uint8_t> compressed = zlibStored(scanlines(w, h, rgba));

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.reserve(compressed.size() + 64);
    putChunk(file, "IHDR", header);
    // Decoders join consecutive IDAT chunks into one zlib stream, so the cuts may fall anywhere,
    // even inside a stored block.
    for (size_t at = 0; at < compressed.size(); at += kIdatChunkMax) {
        size_t len = std::min(kIdatChunkMax, compressed.size() - at);
        putChunk(file, "IDAT", std::span(compressed).subspan(at, len));
    }
    putChunk(file, "IEND", {});
    return writeFile(path, file);
}

bool writeBmp(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (!pixelsMatch(w, h, rgba)) return false;
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and are stored as 12.
    size_t rowBytes = (size_t(w) * 3 + 3) / 4 * 4;
    size_t pixelBytes = rowBytes * size_t(h);
    constexpr uint32_t kHeaderBytes = 14 + 40;
    std::vector<uint8_t> file;
    file.reserve(kHeaderBytes + pixelBytes);
    file.insert(file.end(), {'B', 'M'});
    putLittleEndian32(file, uint32_t(kHeaderBytes + pixelBytes));
    putLittleEndian32(file, 0);
    // The pixels start right after the two headers.
    putLittleEndian32(file, kHeaderBytes);
    putLittleEndian32(file, 40);
    putLittleEndian32(file, uint32_t(w));
    putLittleEndian32(file, uint32_t(h));  // positive height: rows run bottom to top
    putLittleEndian16(file, 1);            // planes
    putLittleEndian16(file, 24);           // bits per pixel
    putLittleEndian32(file, 0);            // no compression
    putLittleEndian32(file, uint32_t(pixelBytes));
    putLittleEndian32(file, 2835);  // 72 dpi, in pixels per metre
    putLittleEndian32(file, 2835);
    putLittleEndian32(file, 0);
    putLittleEndian32(file, 0);
    // Counts down from the last row; testing before the decrement ends the loop after row 0
    // although y is unsigned.
    for (size_t y = size_t(h); y-- > 0;) {
        const uint8_t* row = rgba.data() + y * size_t(w) * 4;
        for (size_t x = 0; x < size_t(w); ++x) {
            const uint8_t* p = row + x * 4;
            // BMP stores blue first, so red and blue swap places and alpha is dropped.
            file.insert(file.end(), {p[2], p[1], p[0]});
        }
        file.resize(file.size() + rowBytes - size_t(w) * 3, 0);
    }
    return writeFile(path, file);
}

}  // namespace rs
