// GIO first: Qt's keyword macros would rewrite its declarations.
#include <gio/gio.h>

#include "evolutionregistry.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

const char* const Service = "org.gnome.evolution.dataserver.Sources5";
const char* const Manager = "/org/gnome/evolution/dataserver/SourceManager";

QByteArray busConfiguration(const QString& folder)
{
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
           + QFile::encodeName(folder)
           + "</listen>\n"
             "  <auth>EXTERNAL</auth>\n"
             "  <policy context=\"default\">\n"
             // The test asks as root a bus that may run as the user under test.
             "    <allow user=\"*\"/>\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n";
}

}  // namespace

EvolutionRegistry::EvolutionRegistry(const QString& folder, QProcessEnvironment environment,
                                     const std::function<void()>& asUser)
{
    if (asUser) {
        m_bus.setChildProcessModifier(asUser);
        m_registry.setChildProcessModifier(asUser);
    }
    QFile configuration(folder + QStringLiteral("/bus.conf"));
    if (!configuration.open(QIODevice::WriteOnly)
        || configuration.write(busConfiguration(folder)) < 0) {
        m_errorText = QStringLiteral("cannot write the bus configuration");
        return;
    }
    configuration.close();
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + configuration.fileName(),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(30000)) {
        m_errorText = QStringLiteral("dbus-daemon does not start: ")
                      + QString::fromLocal8Bit(m_bus.readAllStandardError());
        return;
    }
    m_address = QString::fromUtf8(m_bus.readLine().trimmed());

    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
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
    for (QProcess* process : {&m_registry, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QMap<QString, QString> EvolutionRegistry::sources() const
{
    QMap<QString, QString> found;
    if (m_address.isEmpty())
        return found;
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        m_address.toUtf8().constData(),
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
