#pragma once
// The four dialogs through which the user names the workspace folders and sub-group files that
// the back end opens and writes. Each checks the typed path, warns in a nested modal when it is
// unusable, and otherwise closes and hands the path to the back end.
#include "ui/popups/ui_event.hpp"
#include "ui/layer/input_text_buf.hpp"
#include "ui/popups/popup.hpp"

#include <string>

namespace velmar::ui {

// `folder` followed by `name`, with one separator between them.
std::string join_folder(const std::string& folder, const std::string& name);

// A dialog that opens one typed or chosen file.
class OpenPathPopup : public IPopUp {
protected:
    using IPopUp::IPopUp;

    im::InputTextBuf<300> path;
    std::string warning;
    UIEvent<std::string> chosen;
};

// A dialog that writes into a folder under a typed name; the folder starts as the default one.
class SaveTargetPopup : public IPopUp {
public:
    void exec_code() final;
    virtual void run() = 0;
    // Where the folder field starts.
    virtual std::string initial_folder();

protected:
    using IPopUp::IPopUp;

    im::InputTextBuf<300> folder;
    im::InputTextBuf<100> name;
    bool folder_initialised = false;
    UIEvent<std::string> chosen;
};

class LoadWorkspacePopup final : public OpenPathPopup {
public:
    LoadWorkspacePopup() : OpenPathPopup("Open Workspace", true) {}
    void exec_code() override { run(); }
    void run();
};

class SaveWorkspacePopup final : public SaveTargetPopup {
public:
    SaveWorkspacePopup() : SaveTargetPopup("Save WorkSpace", true) {}
    void run() override;
    // Beside the open workspace, so a new name lands next to it.
    std::string initial_folder() override;
};

class ImportSubGroupPopUp final : public OpenPathPopup {
public:
    ImportSubGroupPopUp() : OpenPathPopup("Load SubGroup", true) {}
    void exec_code() override { run(); }
    void run();
};

class ExportSubGroupPopUp final : public SaveTargetPopup {
public:
    ExportSubGroupPopUp() : SaveTargetPopup("Export Object SubGroup", true) {}
    void run() override;
};

}  // namespace velmar::ui
