#pragma once

#include "busycursor.h"
#include "signaturehost.h"
#include "waitlistener.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStyle;
class QWebEngineView;
class DirectoryLookup;
class PreviewPane;
struct RolloutPerson;
class TClickableImage;
class TLabeledEdit;
class TMaskEdit;
struct SignatureServices;

/**
 * The program's only window: the user's details on the left, the preview on the right.
 * It reads the fields and hands them to the generation run; it holds no signature logic.
 */
class TForm1
    : public QWidget
    , public SignatureHost
{
    Q_OBJECT

public:
    /** A window that writes the signature set with the given services, or the platform's own. */
    explicit TForm1(SignatureServices* services = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // SignatureHost
    void ShowNotice(const QString& text) override;
    void Navigate(const QUrl& url) override;
    /** One notice saying what each mail program made of the set; none without programs. */
    void reportMailClients(const QList<MailClientOutcome>& outcomes) override;

    /** Fills the template selector and shows the first template. */
    void FormCreate();
    /**
     * Lists "*template*.htm" of the current directory into cbb1. When it holds none, as
     * when the window is started from the menu in the home folder, the installed templates
     * are listed instead (findInstalledTemplates()); their preview copies then go to the
     * cache folder, as the home folder is no place for them.
     */
    void ListTemplates();
    /** The click on the save icon: one generation run with the fields' values. */
    void Image1Click();
    /**
     * Fills the fields still as the window opened them with the directory's values, and
     * selects the template the rules give when it is listed and the selector is untouched;
     * what the user has typed stays.
     */
    void fillFromDirectory(const RolloutPerson& person);

    // The controls, under the names the program's documentation and tests use.
    QWidget* ClientArea = nullptr;
    QGroupBox* grp1 = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;
    TLabeledEdit* lbledt1 = nullptr;
    TLabeledEdit* lbledt2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* Label1 = nullptr;
    TMaskEdit* medt2 = nullptr;
    QLineEdit* lbledt4 = nullptr;
    QLabel* lbl1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    TMaskEdit* medt1 = nullptr;
    TMaskEdit* MaskEdit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TClickableImage* Image1 = nullptr;
    QLabel* lbl2 = nullptr;
    QComboBox* cbb1 = nullptr;
    /** The one short note that the directory did not answer; made only then. */
    QLabel* lblDirectory = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void setTabOrder();
    int scaled(int pixels) const;
    /** The file a name of the selector stands for: an installed template, or the name. */
    QString templatePath(const QString& name) const;
    void selectTemplate(const QString& path);
    void showDirectoryNote();

    struct PlatformServices;
    std::unique_ptr<PlatformServices> m_platformServices;
    // The pane's page, which runs no script and fetches nothing from the network.
    std::unique_ptr<PreviewPane> m_preview;
    BusyCursor m_busyCursor;
    ScopedWaitListener m_waits{m_busyCursor};
    std::unique_ptr<QStyle> m_groupBoxStyle;
    SignatureServices* m_services;
    double m_scale = 1.0;
    bool m_centred = false;
    bool m_running = false;                        // a generation run is under way
    QElapsedTimer m_sinceClick;                    // for the step times, when they are asked for
    QElapsedTimer m_sinceNavigate;                 // likewise
    QHash<QString, QString> m_installedTemplates;  // listed name -> path, when listed
    QString m_openingTemplate;                     // the selector's text after start-up
    DirectoryLookup* m_lookup = nullptr;
};
