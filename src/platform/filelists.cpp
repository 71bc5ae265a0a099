/*
 * Three list controls for browsing the file system: a combo of mount roots, a tree showing the
 * chain from / down to one folder with that folder's subfolders, and a list of the folder's files
 * filtered by wildcard patterns. Each keeps its own current path and signals when it changes, and
 * nothing here links one to another. Folder paths are kept cleaned and absolute, and names sort
 * case-insensitively, with ties broken by case. The file list re-reads its folder only when the
 * folder's stamp has changed or was too recent to trust.
 */
#include "platform/filelists.h"

#include "platform/linedelegate.h"
#include "platform/listfocus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <ctime>

#include <sys/stat.h>

namespace platform {
namespace {

QString cleanAbsolute(const QString &path)
{
    // A relative path is resolved against the current directory and cleaned: "a/../b" with current
    // directory /x becomes /x/b.
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
}

// The folder as the lists show it (absolute, clean) when it exists and its
// entries can be read; "" otherwise.
QString listableFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString p = cleanAbsolute(folder);
    const QFileInfo fi(p);
    // Read permission lets the names be listed and execute permission lets the folder be entered;
    // both are needed.
    return fi.isDir() && fi.isReadable() && fi.isExecutable() ? p : QString();
}

bool isAncestorOrSelf(const QString &folder, const QString &path)
{
    // "/" contains every path; the slash added below keeps /usr from counting as an ancestor of
    // /usrlocal.
    if (folder == QLatin1String("/") || folder == path)
        return true;
    return path.startsWith(folder + QLatin1Char('/'));
}

bool nameLess(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Ties are broken by plain comparison so the order is fixed: "A" sorts before "a".
    return c != 0 ? c < 0 : a < b;
}

// System trees that are mounted but hold no user's folders.
bool isSystemMount(const QString &root)
{
    // Matching by ancestry also drops mounts nested under these trees, such as /dev/shm.
    for (const char *sys : {"/proc", "/sys", "/dev", "/run"})
        if (isAncestorOrSelf(QLatin1String(sys), root))
            return true;
    return false;
}

} // namespace

// ---- DriveListBox ----

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent)
{
    const QStringList roots = mountedDrives();
    // The starting drive is the longest root that contains the current directory.
    fill(roots, driveOf(QDir::cleanPath(QDir::currentPath()), roots));
    // Connected after the first fill, which stores m_drive itself and reports no change.
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::chooseRow);
}

QString DriveListBox::drive() const { return m_drive; }

QStringList DriveListBox::drives() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemData(i).toString();
    return out;
}

void DriveListBox::setDrive(const QString &path)
{
    // The path is matched against the drives already in the box; if it lies on none of them, row
    // is -1 and the selection stays as it was.
    const QString d = driveOf(cleanAbsolute(path), drives());
    const int row = findData(d);
    if (row >= 0)
        setCurrentIndex(row);
}

void DriveListBox::setDrives(const QStringList &roots) { fill(roots, m_drive); }

void DriveListBox::refresh() { fill(mountedDrives(), m_drive); }

void DriveListBox::fill(const QStringList &roots, const QString &keep)
{
    // With signals blocked, clearing and refilling emit nothing, so m_drive is set directly and
    // driveChanged is not sent even when the drive changes.
    const QSignalBlocker block(this);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString &r : roots)
        addItem(icon, r, r);
    // Fallback order: the kept drive, then "/", then the first row; an empty list leaves row -1
    // and m_drive empty.
    int row = findData(keep);
    if (row < 0)
        row = findData(QStringLiteral("/"));
    if (row < 0 && count() > 0)
        row = 0;
    setCurrentIndex(row);
    m_drive = row >= 0 ? itemData(row).toString() : QString();
}

void DriveListBox::chooseRow(int row)
{
    const QString d = row >= 0 ? itemData(row).toString() : QString();
    // Choosing the drive already held emits nothing.
    if (d == m_drive)
        return;
    m_drive = d;
    emit driveChanged(d);
}

QStringList DriveListBox::mountedDrives()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(v.rootPath());
        // A root reported more than once is kept only once, and a root that is not a directory is
        // dropped.
        if (!isSystemMount(root) && QFileInfo(root).isDir() && !roots.contains(root))
            roots << root;
    }
    // "/" is taken out before sorting and put back at the front, so it is always listed first even
    // when no volume reports it.
    roots.removeAll(QStringLiteral("/"));
    std::sort(roots.begin(), roots.end(), nameLess);
    roots.prepend(QStringLiteral("/"));
    return roots;
}

QString DriveListBox::driveOf(const QString &path, const QStringList &drives)
{
    QString best;
    for (const QString &d : drives)
        if (isAncestorOrSelf(d, path) && d.size() > best.size())
            best = d;
    return best;
}

// ---- DirListBox ----

DirListBox::DirListBox(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // The user cannot fold or unfold items; rebuild lays out and expands the whole chain itself.
    setItemsExpandable(false);
    setIndentation(10);
    setUniformRowHeights(true);
    setItemDelegate(new LineDelegate(this));
    // Long folder names scroll sideways instead of being cut.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemActivated, this, &DirListBox::open);
    m_path = QDir::cleanPath(QDir::currentPath());
    // Builds the first tree without emitting pathChanged.
    rebuild();
}

// Enter opens the highlighted folder and does nothing more: the view would
// pass the key on, and the window's default button would then take the
// folder the user only meant to open.
void DirListBox::keyPressEvent(QKeyEvent *event)
{
    // Worked out before the base handler runs, because activation rebuilds the tree and changes
    // the current item.
    const bool opens = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem();
    QTreeWidget::keyPressEvent(event);
    if (opens)
        event->accept();
}

bool DirListBox::setPath(const QString &folder)
{
    const QString p = listableFolder(folder);
    // An unchanged path returns true with no rebuild and no signal; an unlistable one returns
    // false and leaves the path as it was.
    if (p.isEmpty() || p == m_path)
        return !p.isEmpty();
    m_path = p;
    rebuild();
    emit pathChanged(m_path);
    return true;
}

void DirListBox::refresh() { rebuild(); }

QStringList DirListBox::subfolders() const
{
    QStringList out;
    const QDir dir(m_path);
    // Without QDir::Hidden, hidden folders are left out.
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), nameLess);
    for (const QString &n : names)
        out << dir.filePath(n);
    return out;
}

QStringList DirListBox::entries() const
{
    QStringList out;
    // Walks in display order: the chain from the root, then the subfolders. The iterator needs a
    // non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<DirListBox *>(this)); *it; ++it)
        out << (*it)->data(0, Qt::UserRole).toString();
    return out;
}

void DirListBox::rebuild()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto makeItem = [](QTreeWidgetItem *item, const QString &path, const QIcon &icon) {
        const QString name = path == QLatin1String("/") ? path : QFileInfo(path).fileName();
        item->setText(0, name);
        item->setIcon(0, icon);
        item->setData(0, Qt::UserRole, path);
        item->setToolTip(0, path);
        return item;
    };
    // The chain from the root down to the folder itself, each one opened.
    QStringList chain;
    // Climbs by parent path until "/" or a path that is its own parent: /a/b gives the chain /,
    // /a, /a/b.
    for (QString p = m_path; ; p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (p == QLatin1String("/") || QFileInfo(p).path() == p)
            break;
    }
    // Each chain entry nests under the one before it, and the last is the folder itself, which
    // becomes the parent of its subfolders.
    QTreeWidgetItem *parent = makeItem(new QTreeWidgetItem(this), chain.first(), openIcon);
    for (int i = 1; i < chain.size(); ++i)
        parent = makeItem(new QTreeWidgetItem(parent), chain[i], openIcon);
    for (const QString &sub : subfolders())
        makeItem(new QTreeWidgetItem(parent), sub, closedIcon);
    expandAll();
    // The folder itself is current, so Enter on it reopens the same path, which setPath ignores.
    setCurrentItem(parent);
}

void DirListBox::open(QTreeWidgetItem *item)
{
    if (item)
        setPath(item->data(0, Qt::UserRole).toString());
}

QString DirListBox::currentFolderOn(const QString &drive, const QStringList &drives)
{
    const QString cwd = QDir::cleanPath(QDir::currentPath());
    // The current directory if it lies on that drive, otherwise the drive's root.
    return DriveListBox::driveOf(cwd, drives) == drive ? cwd : drive;
}

// ---- FileListBox ----

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent), m_path(QDir::cleanPath(QDir::currentPath()))
{
    setItemDelegate(new LineDelegate(this));
    keepRowChoiceToUser(this);
    // m_filters starts empty, so this first call always builds the filters and lists the folder.
    setPattern(QStringLiteral("*.*"));
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit picked();
    });
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    // A press that made another entry current was reported as that change.
    const QModelIndex at = indexAt(event->position().toPoint());
    // A press on the row already current changes no row and so sends no currentRowChanged; it is
    // reported here so a repeated click still counts.
    if (at.isValid() && at.row() == before && currentRow() == before)
        emit picked();
}

bool FileListBox::setPath(const QString &folder)
{
    const QString p = listableFolder(folder);
    if (p.isEmpty() || p == m_path)
        return !p.isEmpty();
    m_path = p;
    list();
    emit pathChanged(m_path);
    return true;
}

void FileListBox::setPattern(const QString &pattern)
{
    // The same pattern again skips re-listing once filters exist.
    if (pattern == m_pattern && !m_filters.isEmpty())
        return;
    m_pattern = pattern;
    m_filters.clear();
    for (const QString &p : m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        // "*.*" is taken as "*" so names without a dot also match; "*.txt; *.csv" gives two
        // filters.
        m_filters << QRegularExpression::fromWildcard(t == QLatin1String("*.*") ? QStringLiteral("*") : t, Qt::CaseInsensitive);
    }
    // An empty pattern, or one made only of ';', matches every file.
    if (m_filters.isEmpty())
        m_filters << QRegularExpression::fromWildcard(u"*", Qt::CaseInsensitive);
    list();
}

void FileListBox::refresh()
{
    struct stat st {};
    // Settled and unchanged since the last listing: only the selection is cleared, with no
    // re-read.
    if (m_settled && ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && FileStamp::of(st) == m_listed) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    list();
}

void FileListBox::list()
{
    // Looked at before the names are read: a change made while they are is
    // seen at the next look.
    struct stat st {};
    // A failed stat leaves the listing unsettled, so the next refresh lists again.
    m_settled = ::stat(QFile::encodeName(m_path).constData(), &st) == 0;
    m_listed = m_settled ? FileStamp::of(st) : FileStamp();
    // Times within two seconds of now may share a tick with a change still
    // to come (file systems keep them to the second, some to two).
    constexpr qint64 kTick = 2'000'000'000;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    // Settled only when both times are at least two seconds old. A folder changed one second ago
    // is unsettled and is re-read at the next refresh.
    m_settled = m_settled && std::max(m_listed.modified, m_listed.changed) < nowNs - kTick;

    // Hidden files are left out, as QDir::Hidden is not given.
    QStringList names = QDir(m_path).entryList(QDir::Files);
    names.removeIf([this](const QString &name) {
        // A name is dropped only when no filter matches it.
        return std::none_of(m_filters.begin(), m_filters.end(),
                            [&name](const QRegularExpression &filter) { return filter.match(name).hasMatch(); });
    });
    std::sort(names.begin(), names.end(), nameLess);
    clear();
    addItems(names);
}

QString FileListBox::fileName() const
{
    const QListWidgetItem *item = currentItem();
    // The current item, which may not be among the selected items.
    return item ? item->text() : QString();
}

QStringList FileListBox::selectedFileNames() const
{
    QStringList out;
    // The selected names, in list order.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            out << item(i)->text();
    return out;
}

QStringList FileListBox::fileNames() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

} // namespace platform
