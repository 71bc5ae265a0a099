#pragma once
// The previews of the page shown, read and decoded as jobs so that the
// window answers while a share is slow to give them; each one is handed
// back to the window's thread as it comes.
#include "dwg/previewcache.h"
#include "jobs/jobs.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace browse {

// A cell's preview to read: the cell, which of its requests this is, the
// drawing, and the picture box and stretch mode it is made for.
struct PreviewRequest {
    int cell = 0;
    quint64 ticket = 0;
    QString path;
    QSize box;
    int mode = 0;
};

class PagePreviews : public QObject {
    Q_OBJECT
public:
    // Called on a reading thread just before each drawing is read: lets a
    // test hold the reads (a share that has not answered yet).
    using BeforeRead = std::function<void(const QString &path)>;

    // Reads as jobs of `jobs`, keeping the pictures in `cache`, which the
    // jobs share.
    PagePreviews(jobs::Jobs &jobs, std::shared_ptr<dwg::PreviewCache> cache, BeforeRead beforeRead, QObject *parent);
    // Reads not begun are dropped; those under way end by themselves,
    // unwaited for.
    ~PagePreviews() override;

    // Reads `request`'s drawing; previewRead() tells what it gave, unless
    // dropAll() comes first.
    void read(const PreviewRequest &request);
    // The reads asked for so far are not begun, and none of them is told.
    void dropAll();

signals:
    void previewRead(const browse::PreviewRequest &request, const dwg::LoadedPreview &loaded);

private:
    jobs::Jobs &m_jobs;
    std::shared_ptr<dwg::PreviewCache> m_cache;
    BeforeRead m_beforeRead;
    std::vector<jobs::Job> m_reads;   // the reads asked for since the last dropAll()
};

} // namespace browse
