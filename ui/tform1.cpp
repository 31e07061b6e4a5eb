#include "tform1.h"

#include "clickableimage.h"
#include "desktopfolderopener.h"
#include "desktopmailclients.h"
#include "directorylookup.h"
#include "errorreport.h"
#include "generatesignature.h"
#include "groupboxstyle.h"
#include "htmltotext.h"
#include "labelededit.h"
#include "libreofficeconverter.h"
#include "mailclientnotice.h"
#include "maskedit.h"
#include "phonenumber.h"
#include "previewpane.h"
#include "rolloutperson.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "steptime.h"
#include "templatesearch.h"
#include "webenginepastedsignature.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>

namespace {

// Sizes are given for 96 dots per inch; other resolutions scale them with the font.
constexpr double DesignDpi = 96.0;
constexpr int ClientWidth = 578;
constexpr int ClientHeight = 289;
constexpr int BorderWidth = 5;

QFont windowFont()
{
    // Tahoma where it is installed; Liberation Sans has close metrics and Cyrillic.
    QFont font;
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("Tahoma")))
        font.setFamily(QStringLiteral("Tahoma"));
    else if (families.contains(QStringLiteral("Liberation Sans")))
        font.setFamily(QStringLiteral("Liberation Sans"));
    else
        font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

}  // namespace

struct TForm1::PlatformServices
{
    // LibreOffice and the text page get ready while the user types, once the window and
    // its preview have shown.
    PlatformServices()
    {
        rtf.startInBackground(std::chrono::milliseconds(600));
        plainText.prepareInBackground(std::chrono::milliseconds(600));
    }

    WebEnginePlainTextConverter plainText;
    LibreOfficeConverter rtf;
    DesktopFolderOpener folderOpener;
    WebEnginePastedSignatureMaker pastedSignature;
    DesktopMailClients mailClients{pastedSignature};
    SignatureServices services{plainText, rtf, folderOpener, &mailClients};
};

TForm1::TForm1(SignatureServices* services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    Q_INIT_RESOURCE(kvarelin);  // the pictures live in a static library
    if (!m_services) {
        m_platformServices = std::make_unique<PlatformServices>();
        m_services = &m_platformServices->services;
    }
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Кварелин v0.6"));
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    if (const QScreen* screen = this->screen())
        m_scale = screen->logicalDotsPerInchY() / DesignDpi;

    createControls();
    setTabOrder();
    // The window is as large as its controls and keeps that size.
    setFixedSize(scaled(ClientWidth + 2 * BorderWidth), scaled(ClientHeight + 2 * BorderWidth));
    lbledt1->setFocus();

    // Errors of start-up are reported and the window opens all the same.
    runReportingErrors([this] { FormCreate(); }, this);
    m_openingTemplate = cbb1->currentText();
    // An office's configuration may name a directory that knows the user's details.
    m_lookup = new DirectoryLookup(this);
    connect(m_lookup, &DirectoryLookup::found, this, &TForm1::fillFromDirectory);
    connect(m_lookup, &DirectoryLookup::failed, this, &TForm1::showDirectoryNote);
}

TForm1::~TForm1() = default;

int TForm1::scaled(int pixels) const
{
    return qRound(pixels * m_scale);
}

void TForm1::createControls()
{
    const auto place = [this](QWidget* widget, const char* name, int left, int top, int width,
                              int height) {
        widget->setObjectName(QString::fromLatin1(name));
        if (width > 0)
            widget->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
        else
            widget->move(scaled(left), scaled(top));
    };
    const auto label = [&](const QString& caption, const char* name, int left, int top) {
        auto* l = new QLabel(caption, grp1);
        place(l, name, left, top, 0, 0);
        l->adjustSize();
        return l;
    };

    ClientArea = new QWidget(this);
    place(ClientArea, "ClientArea", BorderWidth, BorderWidth, ClientWidth, ClientHeight);

    grp1 = new QGroupBox(QStringLiteral("Информация о пользователе:"), ClientArea);
    place(grp1, "grp1", 0, 0, 265, 289);
    // The caption sits on the frame line, as on the desktop this window's layout was made
    // for, so the first field's label below it keeps clear of both.
    m_groupBoxStyle = std::make_unique<GroupBoxStyle>();
    grp1->setStyle(m_groupBoxStyle.get());
    WebBrowser1 = new QWebEngineView(ClientArea);
    m_preview = std::make_unique<PreviewPane>();
    WebBrowser1->setPage(m_preview->page());
    if (kvarelinSteps().isDebugEnabled()) {
        connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) {
            qCDebug(kvarelinSteps).noquote().nospace()
                << "preview load " << m_sinceNavigate.elapsed() << " ms"
                << (ok ? "" : " (stopped)");
        });
    }
    place(WebBrowser1, "WebBrowser1", 271, 0, 307, 289);

    lbledt1 = new TLabeledEdit(QStringLiteral("ФИО:"), grp1);
    place(lbledt1, "lbledt1", 9, 29, 248, 21);
    lbledt2 = new TLabeledEdit(QStringLiteral("Должность:"), grp1);
    place(lbledt2, "lbledt2", 9, 69, 248, 21);

    lbl3 = label(QStringLiteral("Внутренний номер:"), "lbl3", 9, 96);
    Label1 = label(QStringLiteral("E-mail:"), "Label1", 136, 96);

    medt2 = new TMaskEdit(QStringLiteral("000;1;_"), grp1);
    place(medt2, "medt2", 9, 115, 121, 21);
    medt2->setMaskedText(QStringLiteral("000"));
    lbledt4 = new QLineEdit(grp1);
    place(lbledt4, "lbledt4", 136, 115, 121, 21);

    lbl1 = label(QStringLiteral("Сотовый телефон:"), "lbl1", 9, 142);
    CheckBox2 = new QCheckBox(QStringLiteral("Дополнительный:"), grp1);
    place(CheckBox2, "CheckBox2", 136, 142, 121, 17);

    medt1 = new TMaskEdit(QStringLiteral("+7 000 000 00 00;1;_"), grp1);
    place(medt1, "medt1", 9, 161, 121, 21);
    MaskEdit1 = new TMaskEdit(QStringLiteral("+7 000 000 00 00;1;_"), grp1);
    place(MaskEdit1, "MaskEdit1", 136, 161, 121, 21);

    CheckBox1 = new QCheckBox(QStringLiteral("Сгенерировать файлы подписи"), grp1);
    place(CheckBox1, "CheckBox1", 9, 188, 192, 17);

    Image1 = new TClickableImage(grp1);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/save.png")));
    place(Image1, "Image1", 9, 248, 32, 32);
    connect(Image1, &TClickableImage::clicked, this,
            [this] { runReportingErrors([this] { Image1Click(); }, this); });

    lbl2 = label(QStringLiteral("Шаблон:"), "lbl2", 86, 262);
    cbb1 = new QComboBox(grp1);
    place(cbb1, "cbb1", 136, 259, 121, 21);
    cbb1->setEditable(true);
    cbb1->setInsertPolicy(QComboBox::NoInsert);
    cbb1->setEditText(QStringLiteral("cbb1"));
}

void TForm1::setTabOrder()
{
    const QList<QWidget*> order = {lbledt1,   lbledt2,   medt2,     lbledt4, medt1,
                                   CheckBox2, MaskEdit1, CheckBox1, cbb1,    WebBrowser1};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::FormCreate()
{
    ListTemplates();
    Navigate(QUrl::fromLocalFile(templatePath(cbb1->currentText())));
}

QString TForm1::templatePath(const QString& name) const
{
    return m_installedTemplates.value(name, QDir::current().absoluteFilePath(name));
}

void TForm1::ListTemplates()
{
    const QString text = cbb1->currentText();
    cbb1->clear();
    cbb1->setEditText(text);  // clearing the list leaves the typed text alone
    m_installedTemplates.clear();
    QStringList names = findTemplates(QDir::currentPath());
    if (names.isEmpty()) {
        for (const InstalledTemplate& installed : findInstalledTemplates()) {
            names << installed.name;
            m_installedTemplates.insert(installed.name, installed.path);
        }
    }
    if (names.isEmpty()) {
        // Entries matched but none was a template (folders, pipes): the selector is emptied,
        // as when the first listed entry is shown; with no match at all it keeps its text.
        if (findTemplateMatches(QDir::currentPath()))
            cbb1->setEditText(QString());
        return;
    }
    cbb1->addItems(names);
    cbb1->setCurrentIndex(0);
    cbb1->lineEdit()->setCursorPosition(0);  // a long name shows its beginning
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A run waits for the browser engine and LibreOffice with the window still painting;
    // closing then would leave the run without its event loop. The window stays until
    // the run is over, as it would on a desktop whose window does not answer meanwhile.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TForm1::Image1Click()
{
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    m_sinceClick.start();

    TSignatureInput input;
    // An installed template is read where it lies; any other name as typed.
    input.TemplateName = m_installedTemplates.contains(cbb1->currentText())
                             ? m_installedTemplates.value(cbb1->currentText())
                             : cbb1->currentText();
    input.FullName = lbledt1->text();
    input.Position = lbledt2->text();
    input.Email = lbledt4->text();
    input.InternalNumber = medt2->maskedText();
    input.Mobile = medt1->maskedText();
    input.ExtraMobile = MaskEdit1->maskedText();
    input.ExtraMobileOn = CheckBox2->isChecked();
    input.MakeFiles = CheckBox1->isChecked();
    RunFolders folders = clickFolders();
    if (!m_installedTemplates.isEmpty())
        folders.preview = previewCacheFolder();
    GenerateSignature(input, *this, *m_services, folders);
}

void TForm1::fillFromDirectory(const RolloutPerson& person)
{
    const TSignatureInput& found = person.input;
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(lbledt1), static_cast<QLineEdit*>(lbledt2), lbledt4}) {
        const QString value = field == lbledt1   ? found.FullName
                              : field == lbledt2 ? found.Position
                                                 : found.Email;
        if (field->text().isEmpty())
            field->setText(value);
    }
    if (medt2->maskedText() == QStringLiteral("000"))
        medt2->setMaskedText(found.InternalNumber);
    if (medt1->maskedText() == blankMobile())
        medt1->setMaskedText(found.Mobile);
    if (cbb1->currentText() == m_openingTemplate)
        selectTemplate(found.TemplateName);
}

void TForm1::selectTemplate(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (int i = 0; i < cbb1->count(); ++i) {
        if (QFileInfo(templatePath(cbb1->itemText(i))).canonicalFilePath() != wanted)
            continue;
        if (i != cbb1->currentIndex()) {
            cbb1->setCurrentIndex(i);
            cbb1->lineEdit()->setCursorPosition(0);
            // The preview shows the template the user will get, as at start-up.
            Navigate(QUrl::fromLocalFile(templatePath(cbb1->currentText())));
        }
        m_openingTemplate = cbb1->currentText();
        return;
    }
}

void TForm1::showDirectoryNote()
{
    if (lblDirectory)
        return;
    lblDirectory = new QLabel(QStringLiteral("Каталог не ответил: поля не заполнены"), grp1);
    lblDirectory->setObjectName(QStringLiteral("lblDirectory"));
    lblDirectory->move(scaled(9), scaled(212));
    lblDirectory->adjustSize();
    lblDirectory->show();
}

void TForm1::ShowNotice(const QString& text)
{
    if (m_running)
        qCDebug(kvarelinSteps).noquote().nospace()
            << "notice shown " << m_sinceClick.elapsed() << " ms after the click";
    showNoticeBox(text, this);
}

void TForm1::Navigate(const QUrl& url)
{
    m_sinceNavigate.start();
    WebBrowser1->setUrl(url);
}

void TForm1::reportMailClients(const QList<MailClientOutcome>& outcomes)
{
    if (!outcomes.isEmpty())
        ShowNotice(mailClientNotice(outcomes));
}
