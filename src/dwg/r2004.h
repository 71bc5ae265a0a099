#pragma once
// The paged container of R2004 and later drawings (R2004, R2010, R2013,
// R2018): the encrypted file header at 0x80, the page map, the section map
// and the data pages. The pieces mkdwg needs to write one are public here.
#include "dwg/source.h"

#include <QHash>
#include <optional>

namespace dwg::detail::r2004 {

constexpr qint64 kHeaderOffset = 0x80;
constexpr qint64 kHeaderSize = 0x6C;
constexpr qint64 kFirstPage = 0x100;
constexpr quint32 kPageMapType = 0x41630E3B;
constexpr quint32 kSectionMapType = 0x4163003B;
constexpr quint32 kDataPageType = 0x4163043B;
constexpr quint32 kPageHeaderMask = 0x4164536B;
constexpr int kSystemHeaderSize = 0x14;
constexpr int kDataHeaderSize = 0x20;
constexpr int kDescriptorSize = 96;
extern const char kHeaderMagic[12];

// XORs the 0x6C-byte file header with its key stream (encrypts and decrypts).
void cryptHeader(QByteArray &header);
// XORs the eight RLs of a data page header with the page's address mask.
void cryptPageHeader(QByteArray &header, qint64 address);
// The "section page checksum" (an Adler-32 variant) of `data`, seeded.
quint32 pageChecksum(quint32 seed, const char *data, qsizetype size);
// CRC-32 (the zlib polynomial).
quint32 crc32(const QByteArray &data);

class Container {
public:
    explicit Container(const Source &src);

    // The named section's bytes; nullopt when the drawing has no such section.
    std::optional<QByteArray> section(const char *name) const;
    // Whether the named section is stored encrypted (password-protected).
    bool isEncrypted(const char *name) const;

private:
    struct Page { qint64 address, size; };
    struct PageRef { qint32 number; quint32 dataSize; quint64 start; };
    struct Descriptor {
        QByteArray name;
        quint64 size;
        quint32 maxPageSize, compressed, id, encrypted;
        QList<PageRef> pages;
    };

    QByteArray systemPage(qint64 address, quint32 type, const char *what) const;
    void readPageMap(const QByteArray &map, qint32 mapId, qint64 mapAddress);
    void readSectionMap(const QByteArray &map);
    // `budget`: bytes the section may still read; sound pages do not
    // overlap, so a section never reads more than the file holds.
    void copyPage(const Descriptor &d, const PageRef &ref, QByteArray &out, qint64 &budget) const;
    const Descriptor *find(const char *name) const;

    const Source &m_src;
    QHash<qint32, Page> m_pages;
    QList<Descriptor> m_sections;
};

} // namespace dwg::detail::r2004
