// GIO first: Qt's keyword macros would rewrite its declarations.
#include <gio/gio.h>

#include "evolutionregistry.h"

#include <QDeadlineTimer>

namespace {

const char* const Service = "org.gnome.evolution.dataserver.Sources5";
const char* const Manager = "/org/gnome/evolution/dataserver/SourceManager";

}  // namespace

EvolutionRegistry::EvolutionRegistry(const QString& folder, QProcessEnvironment environment,
                                     const std::function<void()>& asUser)
    : m_bus(folder, asUser)
{
    if (asUser)
        m_registry.setChildProcessModifier(asUser);
    if (!m_bus.isRunning()) {
        m_errorText = m_bus.errorText();
        return;
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    // No dconf on the private bus: settings stay in memory.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_registry.setProcessEnvironment(environment);
    m_registry.setProcessChannelMode(QProcess::MergedChannels);
    m_registry.start(QStringLiteral("/usr/libexec/evolution-source-registry"), {});
    QDeadlineTimer deadline(60000);
    while (sources().isEmpty()) {
        if (deadline.hasExpired() || m_registry.state() == QProcess::NotRunning) {
            m_errorText = QStringLiteral("the registry does not answer: ")
                          + QString::fromLocal8Bit(m_registry.readAll());
            return;
        }
        m_registry.waitForFinished(200);
    }
}

EvolutionRegistry::~EvolutionRegistry()
{
    // The bus goes after it, with its member.
    if (m_registry.state() == QProcess::NotRunning)
        return;
    m_registry.terminate();
    if (!m_registry.waitForFinished(10000)) {
        m_registry.kill();
        m_registry.waitForFinished();
    }
}

QMap<QString, QString> EvolutionRegistry::sources() const
{
    QMap<QString, QString> found;
    if (m_bus.address().isEmpty())
        return found;
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        m_bus.address().toUtf8().constData(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                             | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection) {
        g_clear_error(&error);
        return found;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        connection, Service, Manager, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects",
        nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr,
        &error);
    g_clear_error(&error);
    if (reply) {
        GVariantIter* objects = nullptr;
        g_variant_get(reply, "(a{oa{sa{sv}}})", &objects);
        const gchar* path = nullptr;
        GVariantIter* interfaces = nullptr;
        while (g_variant_iter_loop(objects, "{&oa{sa{sv}}}", &path, &interfaces)) {
            const gchar* interface = nullptr;
            GVariantIter* properties = nullptr;
            while (g_variant_iter_loop(interfaces, "{&sa{sv}}", &interface, &properties)) {
                if (g_strcmp0(interface, "org.gnome.evolution.dataserver.Source") != 0)
                    continue;
                QString uid;
                QString data;
                const gchar* key = nullptr;
                GVariant* value = nullptr;
                while (g_variant_iter_loop(properties, "{&sv}", &key, &value)) {
                    if (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                        continue;
                    if (g_strcmp0(key, "UID") == 0)
                        uid = QString::fromUtf8(g_variant_get_string(value, nullptr));
                    else if (g_strcmp0(key, "Data") == 0)
                        data = QString::fromUtf8(g_variant_get_string(value, nullptr));
                }
                found.insert(uid, data);
            }
        }
        g_variant_iter_free(objects);
        g_variant_unref(reply);
    }
    g_object_unref(connection);
    return found;
}
