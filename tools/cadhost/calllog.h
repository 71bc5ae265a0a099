#pragma once
// The record of every automation call the stand-in received and of what its
// command line did, one JSON object a line, for tests to read back:
//   {"call": "Document.SetVariable", "target": 1, "args": ["Filedia", 0]}
//   {"event": "prompt", "text": "Specify insertion point or [...]:"}
//   {"event": "command", "name": "_.-insert", "input": [...], "result": "done"}
// Each line is flushed before the call is answered.
#include <QFile>
#include <QJsonObject>

namespace cadhost {

class CallLog {
public:
    // An empty name keeps no record.
    bool open(const QString &file, QString *error);
    void write(const QJsonObject &record);

private:
    QFile m_file;
};

} // namespace cadhost
