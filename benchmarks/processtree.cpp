#include "processtree.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A "Name:   1234 kB" line of a /proc status-like file.
qint64 kibibytes(const QByteArray& text, const QByteArray& name)
{
    const qsizetype at = text.indexOf('\n' + name + ':');
    if (at < 0)
        return 0;
    const qsizetype end = text.indexOf('\n', at + 1);
    return text.mid(at + name.size() + 2, end - at - name.size() - 2)
        .trimmed()
        .split(' ')
        .value(0)
        .toLongLong();
}

}  // namespace

QList<qint64> processTree(qint64 root)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = contents(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (fields.size() > 1)
            children[fields[1].toLongLong()].append(pid);
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree[i]);
    return tree;
}

TreeMemory treeMemory(qint64 root)
{
    TreeMemory memory;
    for (const qint64 pid : processTree(root)) {
        const QByteArray status = '\n' + contents(QStringLiteral("/proc/%1/status").arg(pid));
        const QByteArray rollup = '\n' + contents(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        memory.rssKiB += kibibytes(status, "VmRSS");
        memory.pssKiB += kibibytes(rollup, "Pss");
        ++memory.processes;
    }
    return memory;
}
