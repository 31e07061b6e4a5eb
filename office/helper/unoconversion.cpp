#include "unoconversion.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/digest.h>
#include <rtl/ustring.hxx>

#include <cstdlib>
#include <vector>

using namespace com::sun::star;
using rtl::OUString;
using uno::Reference;

namespace {

OUString fromUtf8(const std::string& text)
{
    return OUString(text.data(), sal_Int32(text.size()), RTL_TEXTENCODING_UTF8);
}

std::string toUtf8(const OUString& text)
{
    const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
    return std::string(bytes.getStr(), size_t(bytes.getLength()));
}

beans::PropertyValue property(const char* name, const uno::Any& value)
{
    beans::PropertyValue property;
    property.Name = OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

uno::Sequence<beans::PropertyValue> properties(const std::vector<beans::PropertyValue>& values)
{
    return uno::Sequence<beans::PropertyValue>(values.data(), sal_Int32(values.size()));
}

}  // namespace

std::string singleInstancePipeName(const std::string& profileUrl)
{
    // As LibreOffice names it: the digest of the URL's UTF-16 code units, each byte in
    // hexadecimal without a leading zero.
    const OUString url = fromUtf8(profileUrl);
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
    rtl_digest_MD5(url.getStr(), sal_uInt32(url.getLength() * sizeof(sal_Unicode)), digest,
                   sizeof digest);
    static const char digits[] = "0123456789abcdef";
    std::string name = "SingleOfficeIPC_";
    for (const sal_uInt8 byte : digest) {
        if (byte >> 4)
            name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

struct UnoConversion::Bridge
{
    Reference<uno::XComponentContext> localContext;
    Reference<uno::XComponentContext> office;
    Reference<frame::XDesktop2> desktop;
};

UnoConversion::UnoConversion(const std::string& officeProgramFolder)
    : m_bridge(std::make_unique<Bridge>())
{
    // The bridge needs the office's type descriptions; fundamentalrc names them.
    ::setenv("URE_BOOTSTRAP",
             ("vnd.sun.star.pathname:" + officeProgramFolder + "/fundamentalrc").c_str(), 1);
    m_bridge->localContext = cppu::defaultBootstrap_InitialComponentContext();
}

UnoConversion::~UnoConversion() = default;

bool UnoConversion::connect(const std::string& pipeName)
{
    const Reference<bridge::XUnoUrlResolver> resolver =
        bridge::UnoUrlResolver::create(m_bridge->localContext);
    try {
        const Reference<uno::XComponentContext> office(
            resolver->resolve(
                fromUtf8("uno:pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext")),
            uno::UNO_QUERY_THROW);
        m_bridge->office = office;
        m_bridge->desktop = frame::Desktop::create(office);
        return true;
    } catch (const connection::NoConnectException&) {
        return false;
    }
}

ConversionResult UnoConversion::convert(const std::string& inputUrl, const std::string& outputUrl)
{
    ConversionResult result;
    try {
        // Writer's own HTML import, as the web import has no RTF export; read-only, no
        // macros, no links updated, not in the list of recent files. The document model is
        // made without a frame or view: soffice --convert-to opens files in a hidden window,
        // which takes three times as long and gives the same RTF (but for \viewscale, the
        // zoom of a window there is none of here).
        const Reference<frame::XLoadable> loadable(
            m_bridge->office->getServiceManager()->createInstanceWithContext(
                OUString::createFromAscii("com.sun.star.text.TextDocument"), m_bridge->office),
            uno::UNO_QUERY_THROW);
        // The document is closed however loading or storing it ends.
        struct Closer
        {
            Reference<lang::XComponent> document;
            ~Closer()
            {
                try {
                    const Reference<util::XCloseable> closeable(document, uno::UNO_QUERY);
                    if (closeable.is())
                        closeable->close(true);
                    else
                        document->dispose();
                } catch (const uno::Exception&) {
                }
            }
        } closer{Reference<lang::XComponent>(loadable, uno::UNO_QUERY_THROW)};
        loadable->load(properties({
            property("URL", uno::Any(fromUtf8(inputUrl))),
            property("ReadOnly", uno::Any(true)),
            property("Hidden", uno::Any(true)),
            property("FilterName", uno::Any(OUString::createFromAscii("HTML (StarWriter)"))),
            property("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
            property("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
            property("PickListEntry", uno::Any(false)),
        }));
        const Reference<lang::XComponent>& document = closer.document;
        const Reference<frame::XStorable> storable(document, uno::UNO_QUERY_THROW);
        storable->storeToURL(
            fromUtf8(outputUrl),
            properties({
                property("FilterName", uno::Any(OUString::createFromAscii("Rich Text Format"))),
                property("Overwrite", uno::Any(true)),
            }));
    } catch (const lang::DisposedException& error) {
        result.ending = ConversionResult::Ending::ConnectionLost;
        result.message = toUtf8(error.Message);
    } catch (const uno::RuntimeException& error) {
        // A bridge whose office is gone throws RuntimeExceptions of its own as well; the
        // caller tells them apart by looking at the office.
        result.ending = ConversionResult::Ending::ConnectionLost;
        result.message = toUtf8(error.Message);
    } catch (const uno::Exception& error) {
        result.ending = ConversionResult::Ending::Failed;
        result.message = toUtf8(error.Message);
    }
    return result;
}

bool UnoConversion::terminate()
{
    try {
        return m_bridge->desktop.is() && m_bridge->desktop->terminate();
    } catch (const uno::Exception&) {
        return false;
    }
}
