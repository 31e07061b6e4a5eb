#pragma once

#include "signaturehost.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStyle;
class QWebEngineView;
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

    /** Fills the template selector from the current directory and shows the first one. */
    void FormCreate();
    /** Lists "*template*.htm" of the current directory into cbb1. */
    void ListTemplates();
    /** The click on the save icon: one generation run with the fields' values. */
    void Image1Click();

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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void setTabOrder();
    int scaled(int pixels) const;

    struct PlatformServices;
    std::unique_ptr<PlatformServices> m_platformServices;
    std::unique_ptr<QStyle> m_groupBoxStyle;
    SignatureServices* m_services;
    double m_scale = 1.0;
    bool m_centred = false;
    bool m_running = false;  // a generation run is under way
};
