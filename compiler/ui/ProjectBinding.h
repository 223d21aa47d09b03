#pragma once
// Binds the window's named controls to the project record, once, by object
// name through the record's key tables: a change in a control changes its
// field at once, and show() puts the record back into the controls (New,
// Open, or after the logic layer changed fields).
#include <QObject>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace ebook::compiler {
struct ProjectRecord;
}

class ProjectBinding : public QObject {
    Q_OBJECT
  public:
    // Binds every control below `root` whose object name the record knows,
    // except those inside another widget that has a binding of its own (a
    // page inside the main window binds its own controls).
    ProjectBinding(QWidget *root, ebook::compiler::ProjectRecord *record);

    // Record -> controls, without the controls' change handlers running.
    void show();
    // One field (by its control name) into its control, handlers quiet.
    void show(std::string_view name);
    // The text field `name` shows `stored` as `shown` (a word of the
    // interface language standing for a value the project file keeps as is),
    // and stores `stored` again when the control holds `shown`.
    void ShowAs(std::string_view name, const std::string &stored, const QString &shown);

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);

  private:
    template <class T> T *control(std::string_view name) const;
    void bindFlag(std::string_view name);
    void bindText(std::string_view name);
    void bindInteger(std::string_view name);
    QString ShownText(std::string_view name, const std::string &text) const;
    std::string StoredText(std::string_view name, const QString &text) const;

    struct StandIn {
        std::string_view name;
        std::string stored;
        QString shown;
    };

    QWidget *root_;
    ebook::compiler::ProjectRecord *record_;
    std::vector<StandIn> standIns_;
    bool showing_ = false;
};
