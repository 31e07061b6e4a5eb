#pragma once

#include "codepage.h"
#include "signaturehost.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Small helpers the test programs share: real files, a recording host, scoped state.

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

/** The entries of a folder, sorted, hidden ones included. */
inline QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

/** Records what a run asks of its window. */
class RecordingHost : public SignatureHost
{
public:
    void ShowNotice(const QString& text) override { notices << text; }
    void Navigate(const QUrl& url) override { urls << url; }

    QStringList notices;
    QList<QUrl> urls;
};

/** Changes the working directory for one test and restores it afterwards. */
class ScopedCurrentDir
{
public:
    explicit ScopedCurrentDir(const QString& path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~ScopedCurrentDir() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

/** Sets or unsets an environment variable for one test and restores it afterwards. */
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

/** Fixes the system code page for one test and restores the locale's on every way out. */
class ScopedCodePage
{
public:
    explicit ScopedCodePage(const QByteArray& name)
    {
        CodePage::overrideSystem(CodePage::fromName(name));
    }
    ~ScopedCodePage() { CodePage::overrideSystem(std::nullopt); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;
};
