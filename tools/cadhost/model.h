#pragma once
// What the stand-in CAD program holds: its open drawings with their block
// tables, its system variables, version, caption and visibility.
#include "dwg/dwg.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace cadhost {

struct BlockDef {
    QString name;
    bool layout = false;
    bool xref = false;
};

struct Drawing {
    qint64 id = 0;
    QString name; // "Drawing1.dwg" or the file's name
    QString path; // empty for a new drawing
    QList<BlockDef> blocks;
    int saves = 0;
    // Read from the file when DWGPROPS first asks; written by QSAVE once edited.
    std::optional<dwg::Properties> properties;
    bool propertiesEdited = false;
};

class Model : public QObject {
    Q_OBJECT
public:
    explicit Model(const QString &version, QObject *parent = nullptr);

    QString version() const { return m_version; }
    QString caption() const;
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // A client asked for the window to come forward.
    void activate() { emit activationRequested(); }

    const QList<Drawing> &drawings() const { return m_drawings; }
    Drawing *drawing(qint64 id);
    Drawing *active();
    // A new empty drawing, or the file at `path`; it becomes the active one.
    // With SDI not 0 it replaces the active drawing.
    qint64 addDrawing(const QString &path = {});
    void closeDrawing(qint64 id);
    // Adds a block to the drawing's table unless one of that name (any
    // letter case) is there; returns the block of that name.
    BlockDef addBlock(qint64 drawing, const BlockDef &block);
    // The drawing's block called `name` (any letter case), if there is one.
    std::optional<BlockDef> block(qint64 drawing, const QString &name) const;
    void markSaved(qint64 drawing);

    // System variables; names ignore letter case.
    const QMap<QString, QJsonValue> &variables() const { return m_variables; }
    std::optional<QJsonValue> variable(const QString &name) const;
    // Fails with a message when the value does not suit the variable.
    bool setVariable(const QString &name, const QJsonValue &value, QString *error);

signals:
    void changed();
    void activationRequested();

private:
    QString m_version;
    bool m_visible = false;
    QList<Drawing> m_drawings; // the last is the active one
    QMap<QString, QJsonValue> m_variables;
    qint64 m_nextId = 1;
    int m_newCount = 0;
};

// "C:/Lib/Door.dwg" or "C:\Lib\Door.dwg" -> "Door".
QString blockNameOf(const QString &path);

} // namespace cadhost
