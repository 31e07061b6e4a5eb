/*
 * Wraps a GLib key file so that callers deal only in Qt types. Text passes to GLib as UTF-8 and
 * comes back as copies, after which GLib's buffers are freed here. Bytes come in through load(),
 * may be changed with setString(), and leave through data(); nothing here opens or writes a file.
 */
#include "keyfile.h"

#include "readfile.h"
#include "reportableerror.h"

#include <QCoreApplication>

#include <glib.h>

namespace {

// The texts of this file, translated in the context "KeyFile".
class KeyFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(KeyFile)
};

// GLib's strings are UTF-8 and freed with g_free.
QString takeString(gchar* text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

}  // namespace

KeyFile::KeyFile()
    : m_file(g_key_file_new())
{
}

KeyFile::~KeyFile()
{
    g_key_file_free(m_file);
}

void KeyFile::load(const QByteArray& bytes, const QString& path)
{
    // GLib requires the error pointer to be null on entry, and sets it only on failure.
    GError* error = nullptr;
    if (!g_key_file_load_from_data(
            m_file, bytes.constData(), gsize(bytes.size()),
            GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), &error)) {
        // Copied first, since freeing the error frees its message too.
        const QString reason = QString::fromUtf8(error->message);
        g_error_free(error);
        throw ReportableError(
            KeyFileTexts::tr("The file \"%1\" cannot be read: %2.").arg(shownPath(path), reason));
    }
}

QStringList KeyFile::groups() const
{
    QStringList names;
    gchar** groups = g_key_file_get_groups(m_file, nullptr);
    // GLib gives a null-terminated array, empty but never null when there are no groups.
    for (gchar** group = groups; *group; ++group)
        names << QString::fromUtf8(*group);
    g_strfreev(groups);
    return names;
}

bool KeyFile::hasGroup(const QString& group) const
{
    // The temporary UTF-8 bytes live until the call returns, so the pointer into them stays valid.
    return g_key_file_has_group(m_file, group.toUtf8().constData());
}

QStringList KeyFile::keys(const QString& group) const
{
    QStringList names;
    gchar** keys = g_key_file_get_keys(m_file, group.toUtf8().constData(), nullptr, nullptr);
    // Null means that the group is missing, and must not reach the loop, which dereferences the
    // pointer.
    if (!keys)
        return names;
    for (gchar** key = keys; *key; ++key)
        names << QString::fromUtf8(*key);
    g_strfreev(keys);
    return names;
}

std::optional<QString> KeyFile::value(const QString& group, const QString& key) const
{
    gchar* value =
        g_key_file_get_value(m_file, group.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return std::nullopt;
    return takeString(value);
}

std::optional<QString> KeyFile::string(const QString& group, const QString& key) const
{
    gchar* value = g_key_file_get_string(m_file, group.toUtf8().constData(),
                                         key.toUtf8().constData(), nullptr);
    if (!value)
        return std::nullopt;
    return takeString(value);
}

void KeyFile::setString(const QString& group, const QString& key, const QString& value)
{
    g_key_file_set_string(m_file, group.toUtf8().constData(), key.toUtf8().constData(),
                          value.toUtf8().constData());
}

QByteArray KeyFile::data() const
{
    gsize length = 0;
    gchar* text = g_key_file_to_data(m_file, &length, nullptr);
    // The length comes from GLib and the bytes are copied, so the buffer can be freed.
    const QByteArray bytes(text, qsizetype(length));
    g_free(text);
    return bytes;
}
