#pragma once

#include "sessionbus.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>

/**
 * Evolution's real source registry (/usr/libexec/evolution-source-registry of Debian's
 * evolution-data-server) for one test, on a private D-Bus session bus of its own: a
 * dbus-daemon with its own configuration and socket in the given folder. The registry
 * reads the sources of the XDG folders the environment names.
 */
class EvolutionRegistry
{
public:
    /**
     * Starts the bus and the registry and waits until the registry answers. Both run as
     * the test does, or with what asUser does in them before they start (dropping to
     * another user: the folder must then be theirs).
     */
    EvolutionRegistry(const QString& folder, QProcessEnvironment environment,
                      const std::function<void()>& asUser = {});
    /** Stops the registry and the bus. */
    ~EvolutionRegistry();
    EvolutionRegistry(const EvolutionRegistry&) = delete;
    EvolutionRegistry& operator=(const EvolutionRegistry&) = delete;

    bool isRunning() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }

    /**
     * The sources the registry holds now, as it tells them over D-Bus: UID -> the key-file
     * text of the source. Empty when it does not answer.
     */
    QMap<QString, QString> sources() const;

private:
    SessionBus m_bus;
    QProcess m_registry;
    QString m_errorText;
};
