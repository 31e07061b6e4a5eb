#include "ldapdirectory.h"

#include "interruption.h"
#include "ldapdirectorylogon.h"
#include "reportableerror.h"
#include "socketwaits.h"

#include <QElapsedTimer>

#include <ldap.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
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

// Once a connection stands, the library hands it to TLS as a blocking socket: a server
// that stops in the middle of its handshake would keep the program in one read for good,
// past every limit and deaf to a stop. Each read and write now gives up after the
// connection's time limit, and the library's own wait then ends the call.
int limitWaitsOfConnection(LDAP* ldap, Sockbuf* connection, LDAPURLDesc*, sockaddr*, ldap_conncb*)
{
    ber_socket_t descriptor = -1;
    timeval* limit = nullptr;
    if (ber_sockbuf_ctrl(connection, LBER_SB_OPT_GET_FD, &descriptor) == 1 && descriptor >= 0
        && ldap_get_option(ldap, LDAP_OPT_NETWORK_TIMEOUT, &limit) == LDAP_OPT_SUCCESS && limit) {
        limitSocketWaits(int(descriptor), std::chrono::seconds(limit->tv_sec)
                                              + std::chrono::microseconds(limit->tv_usec));
    }
    ldap_memfree(limit);
    return 0;
}

void connectionClosed(LDAP*, Sockbuf*, ldap_conncb*) {}

ldap_conncb connectionLimits{limitWaitsOfConnection, connectionClosed, nullptr};

// The library gives up on a wait when the limit has passed, but names it by what it was
// doing: a TLS handshake cut short reads "Can't contact LDAP server". A call that lasted
// the whole limit ran out of time.
bool tookTheWholeLimit(const QElapsedTimer& call, int seconds)
{
    return call.elapsed() >= qint64(seconds) * 1000 - 100;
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

// Whether the server refused a search because the reader did not log on: Active
// Directory's "000004DC: ... a successful bind must be completed", Samba's "00002020:
// Operation unavailable without authentication", slapd's "authentication required"
// (require authc) or a plain lack of rights.
bool refusesAnonymousReaders(int code, const QString& diagnostic)
{
    switch (code) {
    case LDAP_STRONG_AUTH_REQUIRED:
    case LDAP_INAPPROPRIATE_AUTH:
    case LDAP_INSUFFICIENT_ACCESS: return true;
    case LDAP_OPERATIONS_ERROR:
    case LDAP_UNWILLING_TO_PERFORM:
        for (const QString& sign :
             {QStringLiteral("000004DC"), QStringLiteral("00002020"),
              QStringLiteral("authentication required"), QStringLiteral("bind must be completed")})
            if (diagnostic.contains(sign, Qt::CaseInsensitive))
                return true;
        return false;
    default: return false;
    }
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
        throw ReportableError(LdapDirectory::tr("Not enough memory for an LDAP filter"));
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
    // The library tries the next address of a list itself only when it connects
    // synchronously, which it cannot do safely over TLS (see open()): the addresses are
    // tried here, the next one when a server cannot be reached or does not answer in time.
    const QStringList addresses = m_settings.url.split(u' ', Qt::SkipEmptyParts);
    if (addresses.isEmpty())
        throw ReportableError(tr("The directory address \"%1\" is not understood: give "
                                 "ldap://server or ldaps://server")
                                  .arg(m_settings.url));
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        m_address = addresses[i];
        const bool anotherFollows = i + 1 < addresses.size();
        const std::optional<Failure> failure = open(anotherFollows);
        if (!failure)
            return;
        if (!anotherFollows || !isUnreachable(failure->code))
            fail(*failure);
    }
}

LdapDirectory::~LdapDirectory() = default;

void LdapDirectory::Unbind::operator()(LDAP* ldap) const
{
    ldap_unbind_ext_s(ldap, nullptr, nullptr);
}

bool LdapDirectory::isUnreachable(int code)
{
    return code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR || code == LDAP_TIMEOUT;
}

std::optional<LdapDirectory::Failure> LdapDirectory::open(bool anotherAddressFollows)
{
    startCatchingTrace();
    LDAP* connection = nullptr;
    const int initialized = ldap_initialize(&connection, m_address.toUtf8().constData());
    m_connection.reset(connection);
    if (initialized != LDAP_SUCCESS || !connection)
        throw ReportableError(tr("The directory address \"%1\" is not understood: give "
                                 "ldap://server or ldaps://server")
                                  .arg(m_address));

    const int version = LDAP_VERSION3;
    ldap_set_option(handle(), LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(handle(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // Without both limits a server that accepts the connection and never answers, or a
    // firewall that drops packets, would keep the program waiting for good.
    const timeval limit = timeLimit(m_settings.timeoutSeconds);
    ldap_set_option(handle(), LDAP_OPT_NETWORK_TIMEOUT, &limit);
    ldap_set_option(handle(), LDAP_OPT_TIMEOUT, &limit);
    // Connecting the other way, the library runs a TLS handshake in a loop that never
    // waits and never gives up: a server that stops answering mid-handshake keeps a core
    // busy for good. Connecting asynchronously, each step of the handshake waits for the
    // server within the limits above.
    ldap_set_option(handle(), LDAP_OPT_CONNECT_ASYNC, LDAP_OPT_ON);
    ldap_set_option(handle(), LDAP_OPT_CONNECT_CB, &connectionLimits);
    if (!m_settings.caFile.isEmpty()) {
        ldap_set_option(handle(), LDAP_OPT_X_TLS_CACERTFILE,
                        m_settings.caFile.toLocal8Bit().constData());
        // The handle's TLS settings take effect only in a context of its own.
        const int server = 0;
        const int result = ldap_set_option(handle(), LDAP_OPT_X_TLS_NEWCTX, &server);
        if (result != LDAP_OPT_SUCCESS)
            throw ReportableError(
                tr("Directory %1: the certificates in \"%2\" could not be read; --ca-file needs "
                   "a file of PEM certificates (%3)")
                    .arg(m_address, m_settings.caFile, QString::fromUtf8(ldap_err2string(result))));
    }

    if (m_settings.startTls) {
        QElapsedTimer call;
        call.start();
        const int result = ldap_start_tls_s(handle(), nullptr, nullptr);
        if (result != LDAP_SUCCESS)
            return Failure(result, Step::StartTls,
                           tookTheWholeLimit(call, m_settings.timeoutSeconds));
    }
    if (!m_settings.bindDn.isEmpty())
        return bind();
    // The connection is made by the first request; when another server could stand in,
    // a cheap one (the root entry, no attributes) finds out now whether this one answers.
    if (anotherAddressFollows) {
        QElapsedTimer call;
        call.start();
        char noAttributes[] = "1.1";
        char* attributes[] = {noAttributes, nullptr};
        timeval wait = timeLimit(m_settings.timeoutSeconds);
        LDAPMessage* message = nullptr;
        const int result = ldap_search_ext_s(handle(), "", LDAP_SCOPE_BASE, "(objectClass=*)",
                                             attributes, 0, nullptr, nullptr, &wait, 1, &message);
        const MessagePointer answer(message);
        // Any answer, a refusal among them, shows that the server is there.
        if (isUnreachable(result))
            return Failure(result, Step::Connect,
                           tookTheWholeLimit(call, m_settings.timeoutSeconds));
    }
    return std::nullopt;
}

std::optional<LdapDirectory::Failure> LdapDirectory::bind()
{
    QByteArray dn = m_settings.bindDn.toUtf8();
    berval password{ber_len_t(m_settings.password.size()), m_settings.password.data()};
    // Asks slapd's password policy to say why it refuses the account (locked, password
    // expired or to be changed); other servers pass over the request.
    LDAPControl* policyRequest = nullptr;
    ldap_create_passwordpolicy_control(handle(), &policyRequest);
    const ControlPointer request(policyRequest);
    LDAPControl* requestControls[] = {policyRequest, nullptr};

    QElapsedTimer call;
    call.start();
    const auto failure = [&](int code, int policyError = -1) {
        Failure failure(code, Step::Bind, tookTheWholeLimit(call, m_settings.timeoutSeconds));
        failure.passwordPolicyError = policyError;
        return failure;
    };
    int id = 0;
    int result = ldap_sasl_bind(handle(), dn.constData(), LDAP_SASL_SIMPLE, &password,
                                policyRequest ? requestControls : nullptr, nullptr, &id);
    if (result != LDAP_SUCCESS)
        return failure(result);
    timeval limit = timeLimit(m_settings.timeoutSeconds);
    LDAPMessage* message = nullptr;
    const int received = ldap_result(handle(), id, LDAP_MSG_ALL, &limit, &message);
    const MessagePointer answer(message);
    if (received == 0) {
        ldap_abandon_ext(handle(), id, nullptr, nullptr);
        return failure(LDAP_TIMEOUT);
    }
    if (received < 0) {
        int code = LDAP_OTHER;
        ldap_get_option(handle(), LDAP_OPT_RESULT_CODE, &code);
        return failure(code);
    }

    int code = LDAP_OTHER;
    LDAPControl** responseControls = nullptr;
    result = ldap_parse_result(handle(), message, &code, nullptr, nullptr, nullptr,
                               &responseControls, 0);
    const ControlsPointer controls(responseControls);
    if (result != LDAP_SUCCESS)
        return failure(result);
    LDAPPasswordPolicyError policyError = PP_noError;
    if (LDAPControl* policy =
            ldap_control_find(LDAP_CONTROL_PASSWORDPOLICYRESPONSE, responseControls, nullptr)) {
        ber_int_t expiresIn = -1;
        ber_int_t graceLogons = -1;
        ldap_parse_passwordpolicy_control(handle(), policy, &expiresIn, &graceLogons, &policyError);
    }
    // A password reset by an administrator logs on, and then the server refuses everything
    // but changing it.
    if (code != LDAP_SUCCESS || policyError == PP_changeAfterReset)
        return failure(code, policyError == PP_noError ? -1 : policyError);
    return std::nullopt;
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
    QElapsedTimer call;
    const auto failSearch = [&](int code, qsizetype received) {
        Failure failure(code, Step::Search, tookTheWholeLimit(call, m_settings.timeoutSeconds));
        failure.base = base;
        failure.filter = filter;
        failure.received = received;
        fail(failure);
    };
    Cookie cookie;
    do {
        Interruption::throwIfRequested();
        call.start();
        // Not critical: a server without paged results still answers, up to its size limit,
        // and says so when it stops short.
        LDAPControl* pageControl = nullptr;
        int result =
            ldap_create_page_control(handle(), m_settings.pageSize, cookie.get(), 0, &pageControl);
        if (result != LDAP_SUCCESS)
            failSearch(result, entries.size());
        const ControlPointer page(pageControl);
        LDAPControl* serverControls[] = {pageControl, nullptr};
        timeval limit = timeLimit(m_settings.timeoutSeconds);
        LDAPMessage* message = nullptr;
        result = ldap_search_ext_s(handle(), baseBytes.constData(), LDAP_SCOPE_SUBTREE,
                                   filterBytes.constData(), nameArray.data(), 0, serverControls,
                                   nullptr, &limit, LDAP_NO_LIMIT, &message);
        const MessagePointer answer(message);
        if (result == LDAP_SIZELIMIT_EXCEEDED && message)
            failSearch(result, entries.size() + std::max(ldap_count_entries(handle(), message), 0));
        if (result != LDAP_SUCCESS)
            failSearch(result, entries.size());

        for (LDAPMessage* item = ldap_first_entry(handle(), message); item;
             item = ldap_next_entry(handle(), item))
            entries.append(readEntry(handle(), item));

        int code = LDAP_SUCCESS;
        LDAPControl** responseControls = nullptr;
        result = ldap_parse_result(handle(), message, &code, nullptr, nullptr, nullptr,
                                   &responseControls, 0);
        const ControlsPointer controls(responseControls);
        if (result != LDAP_SUCCESS)
            failSearch(result, entries.size());
        if (code != LDAP_SUCCESS)
            failSearch(code, entries.size());

        cookie.reset();
        LDAPControl* response =
            ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, responseControls, nullptr);
        if (response) {
            ber_int_t estimate = 0;
            result = ldap_parse_pageresponse_control(handle(), response, &estimate, cookie.get());
            if (result != LDAP_SUCCESS)
                failSearch(result, entries.size());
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
            //: %1 the server, %2 the base DN, %3 the login, %4 the LDAP filter searched with
            tr("Directory %1: there is no person with the login \"%3\" under \"%2\"; check "
               "--login, --base and --filter (filter %4)")
                .arg(m_address, base, login, byLogin));
    if (found.size() > 1) {
        QStringList names;
        for (const DirectoryEntry& entry : found)
            names.append(entry.dn);
        throw ReportableError(
            //: %1 the server, %2 the login, %n how many entries, %3 their DNs
            tr("Directory %1: %n entries have the login \"%2\", but one is needed; narrow "
               "--base or --filter: %3",
               nullptr, int(found.size()))
                .arg(m_address, login, names.join(QStringLiteral("; "))));
    }
    return found.first();
}

QStringList LdapDirectory::groupMembers(const QString& group)
{
    startCatchingTrace();
    const QByteArray dn = group.toUtf8();
    char member[] = "member";
    char uniqueMember[] = "uniqueMember";
    char* attributes[] = {member, uniqueMember, nullptr};
    timeval limit = timeLimit(m_settings.timeoutSeconds);
    QElapsedTimer call;
    call.start();
    LDAPMessage* message = nullptr;
    const int result =
        ldap_search_ext_s(handle(), dn.constData(), LDAP_SCOPE_BASE, "(objectClass=*)", attributes,
                          0, nullptr, nullptr, &limit, LDAP_NO_LIMIT, &message);
    const MessagePointer answer(message);
    // A group the reader cannot see counts as one without members: Active Directory
    // still names it in memberOf.
    if (result == LDAP_NO_SUCH_OBJECT)
        return {};
    if (result != LDAP_SUCCESS) {
        Failure failure(result, Step::Search, tookTheWholeLimit(call, m_settings.timeoutSeconds));
        failure.base = group;
        failure.filter = QStringLiteral("(objectClass=*)");
        fail(failure);
    }
    QStringList members;
    if (LDAPMessage* item = ldap_first_entry(handle(), message)) {
        const DirectoryEntry entry = readEntry(handle(), item);
        for (const QString& name : {QStringLiteral("member"), QStringLiteral("uniqueMember")}) {
            // uniqueMember may carry the member's unique identifier after a "#".
            for (const QByteArray& value : entry.valuesOf(name))
                members.append(QString::fromUtf8(value).section(QStringLiteral("#'"), 0, 0));
        }
    }
    return members;
}

LdapDirectory::SystemDefaults LdapDirectory::systemDefaults()
{
    SystemDefaults defaults;
    char* text = nullptr;
    if (ldap_get_option(nullptr, LDAP_OPT_URI, &text) == LDAP_OPT_SUCCESS && text) {
        defaults.url = QString::fromUtf8(text);
        ldap_memfree(text);
    }
    text = nullptr;
    if (ldap_get_option(nullptr, LDAP_OPT_DEFBASE, &text) == LDAP_OPT_SUCCESS && text) {
        defaults.base = QString::fromUtf8(text);
        ldap_memfree(text);
    }
    // ldap.conf separates addresses with spaces or commas; the connection takes spaces.
    defaults.url.replace(u',', u' ');
    return defaults;
}

bool LdapDirectory::isEncrypted() const
{
    return m_settings.startTls
           || m_address.startsWith(QStringLiteral("ldaps:"), Qt::CaseInsensitive);
}

void LdapDirectory::fail(const Failure& failure) const
{
    // A stop asked for cuts the library's wait short; that is what the user wants to hear.
    Interruption::throwIfRequested();

    const QString diagnostic = diagnosticMessage(handle());
    const QStringList tls = tlsTrace();
    // The server's (and the library's) own words, in their own language.
    QStringList words;
    if (failure.code != LDAP_SUCCESS) {
        QString library = QString::fromUtf8(ldap_err2string(failure.code));
        if (!diagnostic.isEmpty() && diagnostic != library
            && diagnostic != QStringLiteral("(unknown error code)"))
            library += QStringLiteral(": ") + diagnostic;
        words.append(library);
    }
    if (failure.passwordPolicyError >= 0)
        words.append(QString::fromUtf8(
            ldap_passwordpolicy_err2txt(LDAPPasswordPolicyError(failure.passwordPolicyError))));
    words += tls;

    throw ReportableError(
        //: %1 the server's address, %2 what went wrong and what to do, %3 the server's words
        tr("Directory %1: %2 (%3)")
            .arg(m_address, reasonFor(failure, diagnostic, tls), words.join(QStringLiteral("; "))));
}

QString LdapDirectory::reasonFor(const Failure& failure, const QString& diagnostic,
                                 const QStringList& tlsTrace) const
{
    const int code = failure.code;
    const bool anonymous = m_settings.bindDn.isEmpty();
    const QString seconds = QString::number(m_settings.timeoutSeconds);
    const QString noAnswer = tr("the server did not answer within %1 s; check that it is "
                                "running, or give it longer with --timeout")
                                 .arg(seconds);
    if (code == LDAP_TIMEOUT
        || (failure.outOfTime && (code == LDAP_SERVER_DOWN || code == LDAP_CONNECT_ERROR)))
        return noAnswer;
    if ((code == LDAP_CONFIDENTIALITY_REQUIRED || code == LDAP_STRONG_AUTH_REQUIRED)
        && !isEncrypted())
        return tr("the server accepts only encrypted connections; add --starttls, or give an "
                  "ldaps:// address");
    if (failure.step == Step::Search && anonymous && refusesAnonymousReaders(code, diagnostic))
        return tr("the server lets no anonymous reader search; log on with --bind-dn (and "
                  "--password-file or KVARELIN_LDAP_PASSWORD)");
    if (failure.step == Step::Bind
        && (code == LDAP_INVALID_CREDENTIALS || failure.passwordPolicyError >= 0))
        return logonReason(failure, diagnostic);

    switch (code) {
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR: {
        const QString trace = tlsTrace.join(u' ');
        if (trace.contains(QStringLiteral("hostname"), Qt::CaseInsensitive))
            return tr("the server's certificate is made out to another name; give the server "
                      "by the name its certificate names");
        if (trace.contains(QStringLiteral("cert"), Qt::CaseInsensitive))
            return m_settings.caFile.isEmpty()
                       ? tr("the server's certificate was not accepted; give the certificate "
                            "of the authority that issued it with --ca-file")
                       : tr("the server's certificate was not accepted: it does not lead to "
                            "one in \"%1\"; give the certificate of the authority that issued "
                            "it with --ca-file")
                             .arg(m_settings.caFile);
        if (failure.step == Step::StartTls || isEncrypted())
            return tr("no TLS connection could be made; check that the server offers TLS "
                      "there (ldaps:// usually on port 636, StartTLS on 389)");
        return tr("the server cannot be reached; check the address and the port, and that the "
                  "server is running");
    }
    case LDAP_NO_SUCH_OBJECT:
        return anonymous ? tr("the base DN \"%1\" was not found; check --base (a server may "
                              "also hide it from anonymous readers: then log on with "
                              "--bind-dn)")
                               .arg(failure.base)
                         : tr("the base DN \"%1\" was not found; check --base").arg(failure.base);
    case LDAP_INVALID_DN_SYNTAX:
        return failure.step == Step::Bind
                   ? tr("\"%1\" does not look like a DN; check --bind-dn").arg(m_settings.bindDn)
                   : tr("\"%1\" does not look like a DN; check --base").arg(failure.base);
    case LDAP_FILTER_ERROR:
        return tr("the filter %1 could not be read; check --filter").arg(failure.filter);
    case LDAP_SIZELIMIT_EXCEEDED:
        // Paged or not: slapd, for one, caps a paged search at its hard limit too.
        return tr("the server gave only %n entries and stopped at its limit of entries per "
                  "search; its administrator can raise the limit for this reader, or narrow "
                  "the search with --base or --filter",
                  nullptr, int(failure.received));
    case LDAP_ADMINLIMIT_EXCEEDED:
        return tr("the server refused a paged search of %1 entries a page (perhaps more than "
                  "its limit); give a smaller --page-size")
            .arg(m_settings.pageSize);
    default: break;
    }
    switch (failure.step) {
    case Step::StartTls:
        return tr("the server did not turn on TLS (StartTLS); check that it offers TLS, or give "
                  "an ldaps:// address");
    case Step::Connect:
        return tr("the server cannot be reached; check the address and the port, and that the "
                  "server is running");
    case Step::Bind: return tr("logging on as \"%1\" failed").arg(m_settings.bindDn);
    case Step::Search: return tr("the search under \"%1\" failed").arg(failure.base);
    }
    Q_UNREACHABLE();
}

QString LdapDirectory::logonReason(const Failure& failure, const QString& diagnostic) const
{
    LogonRefusal refusal = logonRefusalOfPasswordPolicy(failure.passwordPolicyError);
    if (refusal == LogonRefusal::Unknown)
        refusal = logonRefusalInDiagnostic(diagnostic);
    const QString& account = m_settings.bindDn;
    switch (refusal) {
    case LogonRefusal::NoSuchAccount:
        return tr("there is no account \"%1\"; check --bind-dn").arg(account);
    case LogonRefusal::WrongNameOrPassword: return wrongNameOrPassword();
    case LogonRefusal::OutsideLogonHours:
        return tr("\"%1\" may not log on at this time of day; an administrator can change the "
                  "account's logon hours")
            .arg(account);
    case LogonRefusal::WrongWorkstation:
        return tr("\"%1\" may not log on from this computer; an administrator can add it to the "
                  "account's workstations")
            .arg(account);
    case LogonRefusal::PasswordExpired:
        return tr("the password of \"%1\" has expired; set a new one").arg(account);
    case LogonRefusal::AccountDisabled:
        return tr("the account \"%1\" is disabled; an administrator can enable it, or log on "
                  "as another reader with --bind-dn")
            .arg(account);
    case LogonRefusal::AccountExpired:
        return tr("the account \"%1\" has expired; an administrator can extend it").arg(account);
    case LogonRefusal::PasswordMustChange:
        return tr("the password of \"%1\" must be changed before the account can be used; set "
                  "a new one")
            .arg(account);
    case LogonRefusal::AccountLocked:
        return tr("the account \"%1\" is locked; an administrator can unlock it (a lock after "
                  "too many wrong passwords also ends by itself after a while)")
            .arg(account);
    case LogonRefusal::Unknown: break;
    }
    return failure.code == LDAP_INVALID_CREDENTIALS
               ? wrongNameOrPassword()
               : tr("logging on as \"%1\" failed").arg(account);
}

QString LdapDirectory::wrongNameOrPassword() const
{
    // Active Directory's "data 52e" and slapd's plain refusal alike come for a bind name
    // that names no account as well as for a wrong password.
    if (m_settings.passwordFile.isEmpty())
        return tr("wrong bind name or password; check --bind-dn \"%1\" and the password in the "
                  "KVARELIN_LDAP_PASSWORD variable")
            .arg(m_settings.bindDn);
    //: %1 the bind name, %2 the password file
    return tr("wrong bind name or password; check --bind-dn \"%1\" and the password in "
              "--password-file \"%2\"")
        .arg(m_settings.bindDn, m_settings.passwordFile);
}
