#include "ldapdirectory.h"

#include "reportableerror.h"

#include <ldap.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/time.h>
#include <vector>

namespace {

// OpenLDAP's LDAP_DEBUG_TRACE, from a header it does not install.
constexpr int TraceLevel = 0x0001;

// The library says why a TLS handshake failed ("TLS: peer cert untrusted or revoked
// (0x42)", "TLS: hostname (dc1) does not match common name in certificate") only in its
// trace; its result reads "(unknown error code)". The trace is caught here and its TLS
// lines kept for the message.
QStringList& tlsTrace()
{
    static QStringList lines;
    return lines;
}

void catchTrace(const char* text)
{
    const QString line = QString::fromUtf8(text).trimmed();
    if (line.startsWith(QStringLiteral("TLS: ")) && !line.startsWith(QStringLiteral("TLS: can't")))
        tlsTrace().append(line);
}

void startCatchingTrace()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ber_set_option(nullptr, LBER_OPT_LOG_PRINT_FN, reinterpret_cast<void*>(&catchTrace));
        const int level = TraceLevel;
        ldap_set_option(nullptr, LDAP_OPT_DEBUG_LEVEL, &level);
    });
    tlsTrace().clear();
}

timeval timeLimit(int seconds)
{
    return timeval{seconds, 0};
}

// The diagnostic message the server (or the library) left with the last result.
QString diagnosticMessage(LDAP* ldap)
{
    char* text = nullptr;
    if (ldap_get_option(ldap, LDAP_OPT_DIAGNOSTIC_MESSAGE, &text) != LDAP_OPT_SUCCESS || !text)
        return QString();
    const QString message = QString::fromUtf8(text).trimmed();
    ldap_memfree(text);
    return message;
}

QString parenthesized(const QString& filter)
{
    const QString trimmed = filter.trimmed();
    return trimmed.startsWith(u'(') ? trimmed : u'(' + trimmed + u')';
}

QString escapedFilterValue(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    berval in{ber_len_t(bytes.size()), bytes.data()};
    berval out{0, nullptr};
    if (ldap_bv2escaped_filter_value(&in, &out) != LDAP_SUCCESS)
        throw ReportableError(QStringLiteral("Не хватает памяти для фильтра LDAP"));
    const QString escaped = QString::fromUtf8(out.bv_val, qsizetype(out.bv_len));
    ber_memfree(out.bv_val);
    return escaped;
}

struct MessageFree
{
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
struct ControlFree
{
    void operator()(LDAPControl* control) const { ldap_control_free(control); }
};
struct ControlsFree
{
    void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
using MessagePointer = std::unique_ptr<LDAPMessage, MessageFree>;
using ControlPointer = std::unique_ptr<LDAPControl, ControlFree>;
using ControlsPointer = std::unique_ptr<LDAPControl*, ControlsFree>;

// The page cookie the server hands back, owned by the library's allocator.
class Cookie
{
public:
    ~Cookie() { ber_memfree(m_value.bv_val); }
    berval* get() { return &m_value; }
    bool isEmpty() const { return m_value.bv_len == 0; }
    void reset()
    {
        ber_memfree(m_value.bv_val);
        m_value = berval{0, nullptr};
    }

private:
    berval m_value{0, nullptr};
};

DirectoryEntry readEntry(LDAP* ldap, LDAPMessage* message)
{
    DirectoryEntry entry;
    if (char* dn = ldap_get_dn(ldap, message)) {
        entry.dn = QString::fromUtf8(dn);
        ldap_memfree(dn);
    }
    BerElement* position = nullptr;
    for (char* name = ldap_first_attribute(ldap, message, &position); name;
         name = ldap_next_attribute(ldap, message, position)) {
        QList<QByteArray>& values = entry.values[QString::fromUtf8(name).toLower()];
        if (berval** list = ldap_get_values_len(ldap, message, name)) {
            for (berval** value = list; *value; ++value)
                values.append(QByteArray((*value)->bv_val, qsizetype((*value)->bv_len)));
            ldap_value_free_len(list);
        }
        ldap_memfree(name);
    }
    if (position)
        ber_free(position, 0);
    return entry;
}

}  // namespace

LdapDirectory::LdapDirectory(LdapSettings settings)
    : m_settings(std::move(settings))
{
    startCatchingTrace();
    if (ldap_initialize(&m_ldap, m_settings.url.toUtf8().constData()) != LDAP_SUCCESS || !m_ldap)
        throw ReportableError(
            QStringLiteral("Адрес каталога «%1» не понят: нужен вид ldap://сервер или "
                           "ldaps://сервер")
                .arg(m_settings.url));

    const int version = LDAP_VERSION3;
    ldap_set_option(m_ldap, LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(m_ldap, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // Without both limits a server that accepts the connection and never answers, or a
    // firewall that drops packets, would keep the program waiting for good.
    const timeval limit = timeLimit(m_settings.timeoutSeconds);
    ldap_set_option(m_ldap, LDAP_OPT_NETWORK_TIMEOUT, &limit);
    ldap_set_option(m_ldap, LDAP_OPT_TIMEOUT, &limit);
    if (!m_settings.caFile.isEmpty()) {
        ldap_set_option(m_ldap, LDAP_OPT_X_TLS_CACERTFILE,
                        m_settings.caFile.toLocal8Bit().constData());
        // The handle's TLS settings take effect only in a context of its own.
        const int server = 0;
        const int result = ldap_set_option(m_ldap, LDAP_OPT_X_TLS_NEWCTX, &server);
        if (result != LDAP_OPT_SUCCESS)
            throw ReportableError(
                QStringLiteral("Каталог %1: сертификаты из «%2» не прочитаны (%3)")
                    .arg(m_settings.url, m_settings.caFile,
                         QString::fromUtf8(ldap_err2string(result))));
    }

    if (m_settings.startTls) {
        const int result = ldap_start_tls_s(m_ldap, nullptr, nullptr);
        if (result != LDAP_SUCCESS)
            fail(result, Step::StartTls);
    }
    if (!m_settings.bindDn.isEmpty()) {
        QByteArray dn = m_settings.bindDn.toUtf8();
        berval password{ber_len_t(m_settings.password.size()), m_settings.password.data()};
        const int result = ldap_sasl_bind_s(m_ldap, dn.constData(), LDAP_SASL_SIMPLE, &password,
                                            nullptr, nullptr, nullptr);
        if (result != LDAP_SUCCESS)
            fail(result, Step::Bind);
    }
}

LdapDirectory::~LdapDirectory()
{
    if (m_ldap)
        ldap_unbind_ext_s(m_ldap, nullptr, nullptr);
}

QList<DirectoryEntry> LdapDirectory::searchPeople(const QString& base, const QString& filter,
                                                  const QStringList& attributes)
{
    const QByteArray baseBytes = base.toUtf8();
    const QByteArray filterBytes = filter.toUtf8();
    QList<QByteArray> names;
    std::vector<char*> nameArray;
    for (const QString& attribute : attributes)
        names.append(attribute.toUtf8());
    for (QByteArray& name : names)
        nameArray.push_back(name.data());
    nameArray.push_back(nullptr);

    startCatchingTrace();
    QList<DirectoryEntry> entries;
    const auto failSearch = [&](int code) {
        fail(code, Step::Search, base, filter, entries.size());
    };
    Cookie cookie;
    do {
        // Not critical: a server without paged results still answers, up to its size limit,
        // and says so when it stops short.
        LDAPControl* pageControl = nullptr;
        int result =
            ldap_create_page_control(m_ldap, m_settings.pageSize, cookie.get(), 0, &pageControl);
        if (result != LDAP_SUCCESS)
            failSearch(result);
        const ControlPointer page(pageControl);
        LDAPControl* serverControls[] = {pageControl, nullptr};
        timeval limit = timeLimit(m_settings.timeoutSeconds);
        LDAPMessage* message = nullptr;
        result = ldap_search_ext_s(m_ldap, baseBytes.constData(), LDAP_SCOPE_SUBTREE,
                                   filterBytes.constData(), nameArray.data(), 0, serverControls,
                                   nullptr, &limit, LDAP_NO_LIMIT, &message);
        const MessagePointer answer(message);
        if (result == LDAP_SIZELIMIT_EXCEEDED && message)
            fail(result, Step::Search, base, filter,
                 entries.size() + std::max(ldap_count_entries(m_ldap, message), 0));
        if (result != LDAP_SUCCESS)
            failSearch(result);

        for (LDAPMessage* item = ldap_first_entry(m_ldap, message); item;
             item = ldap_next_entry(m_ldap, item))
            entries.append(readEntry(m_ldap, item));

        int code = LDAP_SUCCESS;
        LDAPControl** responseControls = nullptr;
        result = ldap_parse_result(m_ldap, message, &code, nullptr, nullptr, nullptr,
                                   &responseControls, 0);
        const ControlsPointer controls(responseControls);
        if (result != LDAP_SUCCESS)
            failSearch(result);
        if (code != LDAP_SUCCESS)
            failSearch(code);

        cookie.reset();
        LDAPControl* response =
            ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, responseControls, nullptr);
        if (response) {
            ber_int_t estimate = 0;
            result = ldap_parse_pageresponse_control(m_ldap, response, &estimate, cookie.get());
            if (result != LDAP_SUCCESS)
                failSearch(result);
        }
        // An empty cookie, or none at all from a server without paging, ends the search.
    } while (!cookie.isEmpty());
    return entries;
}

DirectoryEntry LdapDirectory::findPerson(const QString& base, const QString& filter,
                                         const QString& login, const QStringList& attributes)
{
    // The login is escaped as a value, so "*" or ")(" can never widen the search.
    const QString value = escapedFilterValue(login);
    const QString byLogin =
        QStringLiteral("(&%1(|(uid=%2)(sAMAccountName=%2)))").arg(parenthesized(filter), value);
    const QList<DirectoryEntry> found = searchPeople(base, byLogin, attributes);
    if (found.isEmpty())
        throw ReportableError(
            QStringLiteral("Каталог %1: под «%2» нет человека с логином «%3» (фильтр %4)")
                .arg(m_settings.url, base, login, byLogin));
    if (found.size() > 1) {
        QStringList names;
        for (const DirectoryEntry& entry : found)
            names.append(entry.dn);
        throw ReportableError(
            QStringLiteral("Каталог %1: логин «%2» есть у %3 записей, а нужна одна: %4")
                .arg(m_settings.url, login, QString::number(found.size()),
                     names.join(QStringLiteral("; "))));
    }
    return found.first();
}

void LdapDirectory::fail(int code, Step step, const QString& base, const QString& filter,
                         qsizetype received) const
{
    QString library = QString::fromUtf8(ldap_err2string(code));
    const QString diagnostic = diagnosticMessage(m_ldap);
    if (!diagnostic.isEmpty() && diagnostic != library
        && diagnostic != QStringLiteral("(unknown error code)"))
        library += QStringLiteral(": ") + diagnostic;
    const QStringList tls = tlsTrace();
    if (!tls.isEmpty())
        library += QStringLiteral("; ") + tls.join(QStringLiteral("; "));

    QString reason;
    switch (code) {
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
        if (tls.join(u' ').contains(QStringLiteral("cert"), Qt::CaseInsensitive))
            reason = QStringLiteral("сертификат сервера не принят");
        else if (step == Step::StartTls
                 || m_settings.url.startsWith(QStringLiteral("ldaps:"), Qt::CaseInsensitive))
            reason = QStringLiteral("TLS-соединение не установлено");
        else
            reason = QStringLiteral("сервер недоступен");
        break;
    case LDAP_TIMEOUT:
        reason = QStringLiteral("сервер не ответил за %1 с").arg(m_settings.timeoutSeconds);
        break;
    case LDAP_INVALID_CREDENTIALS:
        reason = QStringLiteral("неверное имя или пароль для «%1»").arg(m_settings.bindDn);
        break;
    case LDAP_NO_SUCH_OBJECT: reason = QStringLiteral("базовый DN «%1» не найден").arg(base); break;
    case LDAP_INVALID_DN_SYNTAX:
        reason = QStringLiteral("«%1» не похоже на DN")
                     .arg(step == Step::Bind ? m_settings.bindDn : base);
        break;
    case LDAP_FILTER_ERROR: reason = QStringLiteral("фильтр %1 не разобран").arg(filter); break;
    case LDAP_SIZELIMIT_EXCEEDED:
        // Paged or not: slapd, for one, caps a paged search at its hard limit too.
        reason = QStringLiteral("сервер отдал лишь %1 записей и упёрся в свой предел числа "
                                "записей на поиск")
                     .arg(received);
        break;
    case LDAP_ADMINLIMIT_EXCEEDED:
        reason = QStringLiteral("сервер не принял поиск страницами по %1 записей (возможно, "
                                "страница больше его предела)")
                     .arg(m_settings.pageSize);
        break;
    default:
        switch (step) {
        case Step::StartTls: reason = QStringLiteral("сервер не включил TLS (StartTLS)"); break;
        case Step::Bind:
            reason = QStringLiteral("вход как «%1» не выполнен").arg(m_settings.bindDn);
            break;
        case Step::Search: reason = QStringLiteral("поиск под «%1» не выполнен").arg(base); break;
        }
        break;
    }
    throw ReportableError(
        QStringLiteral("Каталог %1: %2 (%3)").arg(m_settings.url, reason, library));
}
