// Search, Stop and Clear: the window's side of the keyword search. The
// search itself (search/scan.h) works off the window's thread and tells
// what it takes as it goes; this file starts it, shows what it finds and
// what it is looking at, and ends it.
#include "search/search.h"

#include "dwg/dwgthumbnail.h"
#include "platform/animation.h"
#include "library/index.h"
#include "platform/listbox.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"
#include "filecore/textcodec.h"
#include "search/librarybox.h"
#include "search/scan.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// A result: a path in the sorted list. The list puts each new row in its
// place by comparing texts, and the plain row does each comparison through
// two variants; a result compares its path as it is, the same way (by
// character codes), so the rows and their order are those of plain rows.
class ResultRow : public QListWidgetItem {
public:
    static constexpr int kType = QListWidgetItem::UserType + 1;
    explicit ResultRow(const QString &path) : QListWidgetItem(path, nullptr, kType), m_path(path) {}

    bool operator<(const QListWidgetItem &other) const override
    {
        if (other.type() == kType)
            return m_path < static_cast<const ResultRow &>(other).m_path;
        return QListWidgetItem::operator<(other);
    }

private:
    QString m_path;   // the row's text, which nothing changes
};

} // namespace

QStringList Search::keywords() const
{
    QStringList out;
    for (const QLineEdit *box : keywordBoxes)
        out.append(box->text());
    return out;
}

void Search::startSearch()
{
    // One search at a time: Enter during a search starts no second one.
    if (searching())
        return;
    const QString name = libraryBox->currentText();
    if (name.isEmpty() && !m_searchAll) {
        message(QStringLiteral("Please Select a Library"), platform::vbOKOnly | platform::vbInformation,
                QStringLiteral("No Library Selected"));
        return;
    }
    setPicture(clearButton, 17);
    clearButton->setText(QStringLiteral("&Stop!"));
    setFoundBackground(false);
    animation->Play();
    resultList->clear();
    emptyPreview();

    const QList<search::Library> libraries = m_searchAll
        ? readableIndexLibraries()
        : QList<search::Library>{{name, library::ListFile::ofLibrary(m_host.masterFolder, name)}};
    m_scan = std::make_unique<search::Scan>(libraries, m_searchAll, [this] { return keywords(); },
                                            platform::kept<Search>().storedKeywords, *m_host.jobs);
    m_found = 0;
    // Shown at each report, as the search goes.
    connect(m_scan.get(), &search::Scan::scanning, this, [this](const QString &library, const QString &path) {
        scannedLibrary->setText(library);
        scannedDrawing->setText(path);
        foundCount->setText(QString::number(m_found));
    });
    connect(m_scan.get(), &search::Scan::found, this, [this](const QString &path) {
        platform::AddItemWithExtent(resultList, new ResultRow(path));
        ++m_found;
    });
    connect(m_scan.get(), &search::Scan::listFailed, this, &Search::tellListFailed);
    connect(m_scan.get(), &search::Scan::libraryRefused, this, &Search::tellLibraryRefused);
    connect(m_scan.get(), &search::Scan::ended, this, &Search::scanEnded);
    m_scan->setReportHook(m_reportHook, m_reportEveryLine);
    enableControls();
    m_scan->start();
}

// A search ends from inside what it tells (its end, a Stop pressed in a
// test's hook): it goes once that has returned, or with the window.
void Search::letGo(search::Scan *scan)
{
    scan->setParent(this);
    scan->deleteLater();
}

void Search::scanEnded(search::Scan::End end)
{
    // Stopped, it was let go already (dropSearch()).
    if (end != search::Scan::End::Finished)
        return;
    letGo(m_scan.release());
    enableControls();
    endOfSearch(m_found);
    emit searchEnded();
}

void Search::dropSearch()
{
    if (!m_scan)
        return;
    m_scan->stop();
    disconnect(m_scan.get(), nullptr, this, nullptr);
    letGo(m_scan.release());
    enableControls();
    emit searchEnded();
}

void Search::endOfSearch(int count)
{
    animation->Stop();
    foundCount->setText(QString::number(count));
    setFoundBackground(true);
    scannedDrawing->clear();
    scannedLibrary->clear();
    setPicture(clearButton, 8);
    clearButton->setText(QStringLiteral("&Clear"));
}

void Search::stopOrClear()
{
    // As Stop the button keeps what was found; as Clear it empties the list.
    if (clearButton->text() == QStringLiteral("&Clear"))
        resultList->clear();
    dropSearch();
    setPicture(clearButton, 8);
    clearButton->setText(QStringLiteral("&Clear"));
    scannedDrawing->clear();
    scannedLibrary->clear();
    setFoundBackground(false);
    emptyPreview();
    animation->Stop();
}

// The libraries of the index; an index that is there but cannot be read is
// told, rather than searched as if it listed none.
QList<search::Library> Search::readableIndexLibraries()
{
    const library::Index index(m_host.masterFolder);
    if (!index.isUnreadable())
        return search::indexLibraries(m_host.masterFolder, index);
    message(library::unreadableMessage(index) + QStringLiteral("\r\nNo library was searched."),
            platform::vbOKOnly | platform::vbCritical, QStringLiteral("Library Index Unreadable"));
    return {};
}

void Search::tellListFailed(const QString &listFile, platform::FileFault why)
{
    // A list that is there but cannot be read is not "not found".
    const bool missing = why.ok() || why.kind == platform::FileFault::Missing;
    tellNotSearched(QStringLiteral("Library ")
                        + (missing ? listFile + QStringLiteral(" Not Found!") : library::listUnreadable(listFile, why)),
                    missing ? QStringLiteral("Library List not Found!") : QStringLiteral("Library List Unreadable"));
}

void Search::tellLibraryRefused(const QString &name)
{
    tellNotSearched(library::refusedLibrary(name), QStringLiteral("Library Name"));
}

void Search::tellNotSearched(QString prompt, const QString &title)
{
    if (m_searchAll)
        prompt += QStringLiteral("\r\nSkipping to Next Library in List");
    message(prompt, platform::vbOKOnly | platform::vbCritical, title);
}

void Search::emptyPreview()
{
    m_details->drop();
    description->clear();
    foundCount->clear();
    storedKeywordsText->clear();
    sizeText->clear();
    thumbnail->setDwgFileName(QString());
}

// The count's box is grey while a search runs and after a stop, white once
// a search has finished.
void Search::setFoundBackground(bool windowColour)
{
    QPalette pal = foundCount->palette();
    pal.setColor(QPalette::Base, palette().color(windowColour ? QPalette::Base : QPalette::Button));
    foundCount->setPalette(pal);
}
