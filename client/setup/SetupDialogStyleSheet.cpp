/*
 * Builds one style sheet text from a fixed block of widget rules followed by generated rules for
 * the check, group box and radio indicators. Where two rules are equally specific the later one
 * wins, so the general QWidget rules stand first and states follow their plain rule. The picture
 * paths are relative and depend on the process's working directory.
 */
#include "setup/SetupDialogStyleSheet.h"

namespace {

// One rule per indicator state: n names the picture set, states "up", "on", "dw", "un".
QString indicatorRules(const QString& selector, int n) {
    // arg(n) fills only the lowest marker, %1, and leaves %2 for the state: n = 1 gives
    // "./images/SelectIcon/1-%2.png", and arg("up") then makes "./images/SelectIcon/1-up.png".
    const QString picture = QString("./images/SelectIcon/%1-%2.png").arg(n);
    // The multi-argument arg replaces the markers in one pass, with %1 standing for the selector
    // in all four rules. The order matters: a pressed indicator is usually hovered as well, and
    // its rule wins by coming later.
    return QString("%1{width:13px;height:13px;image:url(%2);}"
                   "%1:hover{image:url(%3);}"
                   "%1:pressed{image:url(%4);}"
                   "%1:disabled{image:url(%5);}")
        .arg(selector, picture.arg("up"), picture.arg("on"), picture.arg("dw"), picture.arg("un"));
}

} // namespace

QString setupDialogStyleSheet() {
    // Type selectors also match subclasses, so the transparent background for QLabel and the Ui
    // classes works only because it comes after the grey QWidget rule. The Ui names must equal the
    // class names, or the rule silently stops matching. The qproperty-alignment entry is applied
    // when a label is polished and replaces an alignment set before that. The "#setupBaseDialog"
    // rule needs a dialog with that object name.
    return QString("QWidget{font-size:14px;}"
                   "QWidget,QGroupBox{background-color:rgb(234,234,234);}"
                   "QDialog#setupBaseDialog{border:1px solid black;background-color:white;}"
                   "QTabBar{font:bold 14px;}"
                   "QTabBar::tab{height:23px;border:1px solid rgb(128,128,128);border-top-left-radius:3px;"
                   "border-top-right-radius:3px;background-color:white;padding-left:8px;padding-right:8px;}"
                   "QTabBar::tab:hover{background-color:rgb(171,227,235);}"
                   "QTabBar::tab:selected{background-color:rgb(208,187,251);}"
                   "QTabWidget::pane{border:none;background-color:rgb(234,234,234);}"
                   "QGroupBox{border:1px solid rgb(124,124,124);border-radius:3px;margin-top:8px;}"
                   "QGroupBox::title{subcontrol-origin:margin;left:6px;font:bold;color:black;}"
                   "UiCameraComboWidget,UiSetupButtonWidget,UiSetupCheckBoxWidget,QLabel"
                   "{background-color:transparent;}"
                   "QLabel{qproperty-alignment:'AlignLeft|AlignVCenter';}"
                   "QLineEdit,QTextEdit{border:1px solid rgb(124,124,124);background-color:white;}"
                   "QLineEdit:read-only,QLineEdit:disabled,QTextEdit:read-only,QTextEdit:disabled"
                   "{background-color:rgb(225,225,225);}"
                   "QPushButton{padding:4px;border-radius:3px;border:1px solid rgb(124,124,124);"
                   "background-color:rgb(243,243,243);}"
                   "QPushButton:hover{background-color:rgb(171,227,235);}"
                   "QPushButton:pressed{background-color:rgb(208,187,251);}"
                   "QPushButton:disabled{background-color:rgb(243,243,243);}"
                   "QProgressBar:horizontal{border-image:url(./images/OutputVideoClip/progressbar-bottom.png);"
                   "text-align:center;}"
                   "QProgressBar::chunk:horizontal{border-image:url(./images/OutputVideoClip/progressbar-up.png);}"
                   "QCheckBox{spacing:5px;}"
                   "QComboBox QAbstractItemView{selection-background-color:rgb(208,187,251);selection-color:black;}") +
           indicatorRules("QCheckBox::indicator:unchecked", 1) + indicatorRules("QCheckBox::indicator:checked", 2) +
           indicatorRules("QGroupBox::indicator:unchecked", 1) + indicatorRules("QGroupBox::indicator:checked", 2) +
           indicatorRules("QRadioButton::indicator:unchecked", 3) +
           indicatorRules("QRadioButton::indicator:checked", 4);
}
