#pragma once
// Read access to a compiled help file (CHM): its pages, pictures and style
// sheets by path, and the project settings the compiler stored in it (table
// of contents file, first page, title).
#include <QByteArray>
#include <QString>

#include <memory>

struct chmFile;

class ChmFile {
public:
    ChmFile() = default;
    ~ChmFile();
    ChmFile(const ChmFile &) = delete;
    ChmFile &operator=(const ChmFile &) = delete;

    // False when the file is missing or is not a compiled help file.
    bool open(const QString &path);
    bool isOpen() const { return m_chm != nullptr; }
    QString fileName() const { return m_path; }

    // The stored object at `path` ("/index.html"; a leading "/" is added
    // when missing). `ok` tells whether it exists.
    QByteArray read(const QString &path, bool *ok = nullptr) const;
    bool contains(const QString &path) const;

    // From the compiler's system record; empty when not stored.
    QString contentsFile() const { return m_contents; }
    QString defaultTopic() const { return m_topic; }
    QString title() const { return m_title; }

private:
    void readSystemRecord();
    chmFile *m_chm = nullptr;
    QString m_path, m_contents, m_topic, m_title;
};

// One entry of the table of contents, with its children.
struct HelpTopic {
    QString name;
    QString local;        // page path inside the help file, "" for a heading only
    std::vector<HelpTopic> children;
};

// Reads a table of contents written in the sitemap form of the ".hhc" files.
std::vector<HelpTopic> parseContents(const QString &sitemap);
