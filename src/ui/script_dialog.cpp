/*
 * Lets the user choose a click-script template and edit the four values that go with it. A call to
 * run fills the fields from the given settings, has listTemplates offer the templates found in the
 * script folder, and blocks in exec. After OK it returns a copy of the settings with the fields
 * written over it; after a cancel it returns nothing. The script folder has to be set before run,
 * because both the list and the browse dialog start from it.
 */
#include "ui/script_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets.h"

namespace quintor::ui {

ScriptDialog::ScriptDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Script für Zahlenübergabe auswählen!");
    auto* lay = new QVBoxLayout(this);
    auto* heading = new QLabel("Vorndahls Click-Script File", this);
    lay->addWidget(heading);
    auto* row = new QHBoxLayout;
    scriptField_ = new QComboBox(this);
    // Editable, so that a template outside the script folder can be typed in or set by browse.
    scriptField_->setEditable(true);
    scriptField_->setMinimumWidth(420);
    row->addWidget(scriptField_, 1);
    auto* browseButton = new QToolButton(this);
    browseButton->setText("…");
    browseButton->setToolTip("Skriptvorlage auswählen");
    connect(browseButton, &QToolButton::clicked, this, [this] { browse(); });
    row->addWidget(browseButton);
    lay->addLayout(row);
    auto* params = new QLabel("Parameter ", this);
    lay->addWidget(params);
    auto* form = new QFormLayout;
    // Takes the member pointer by reference and sets it to the new field, so each call creates,
    // names and places one row; the order of the calls is the order on screen.
    auto edit = [&](const char* name, const char* caption, QLineEdit*& target) {
        target = new QLineEdit(this);
        target->setObjectName(name);
        form->addRow(caption, target);
    };
    edit("LabeledEdit2", "ZAHL1", zahl1_);
    edit("LabeledEdit3", "ZAHL2", zahl2_);
    edit("LabeledEdit4", "TEXT1", text1_);
    edit("LabeledEdit5", "TEXT2", text2_);
    // Shows dots in place of the typed characters; text() still returns the real content for run.
    text2_->setEchoMode(QLineEdit::Password);
    text2_->setToolTip("Wird im Schlüsselbund des Systems gespeichert, nicht in den Einstellungen");
    lay->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton("Abbrechen", QDialogButtonBox::RejectRole);
    // the template update from the service follows OK on the route's worker
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    lay->addWidget(buttons);
    setObjectNames({{this, "VKSForm"},
                    {heading, "Label1"},
                    {scriptField_, "LabeledEdit1"},
                    {browseButton, "BitBtn1"},
                    {params, "Label2"},
                    {ok, "BitBtn2"},
                    {cancel, "BitBtn3"}});
}

void ScriptDialog::listTemplates() {
    // Read before clear(), which also empties the edit text.
    const std::string remembered = ss(scriptField_->currentText());
    std::vector<std::string> found = listScriptTemplates(ss(scriptFolder_));
    scriptField_->clear();
    for (const auto& f : found) scriptField_->addItem(qs(f));
    // Set after the items are in, because adding the first item to an empty box selects it and
    // overwrites the edit text.
    scriptField_->setEditText(qs(scriptFieldOnShow(remembered, found)));
}

void ScriptDialog::browse() {
    QFileDialog dialog(this, "Skriptvorlage öffnen", scriptFolder_, "Vorndahls Click Script (*.vks)");
    dialog.setObjectName("ScriptOpenDialog");
    dialog.setDefaultSuffix("vks");
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled browse leaves the field as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        scriptField_->setEditText(dialog.selectedFiles().front());
}

std::optional<ClickScriptSettings> ScriptDialog::run(const ClickScriptSettings& settings) {
    // Has to come before listTemplates, which takes the remembered template from this field.
    scriptField_->setEditText(qs(settings.script));
    listTemplates();
    zahl1_->setText(qs(settings.parameters.zahl1));
    zahl2_->setText(qs(settings.parameters.zahl2));
    text1_->setText(qs(settings.parameters.text1));
    text2_->setText(qs(settings.parameters.text2));
    const bool ok = exec() == QDialog::Accepted;
    // An empty number becomes "0" in the field itself, so the result below picks it up. On a
    // cancel this has no lasting effect, as the next run fills the fields again.
    if (zahl1_->text().isEmpty()) zahl1_->setText("0");
    if (zahl2_->text().isEmpty()) zahl2_->setText("0");
    if (!ok) return std::nullopt;
    // Starts from the settings passed in, so whatever the dialog does not show is handed back
    // unchanged.
    ClickScriptSettings out = settings;
    out.script = ss(scriptField_->currentText());
    out.parameters.zahl1 = ss(zahl1_->text());
    out.parameters.zahl2 = ss(zahl2_->text());
    out.parameters.text1 = ss(text1_->text());
    out.parameters.text2 = ss(text2_->text());
    return out;
}

}  // namespace quintor::ui
