/*
 * Declares the controller and view classes that the fixture scenes and nibs name, plus helpers to
 * find the fixtures and read the appearance log. Outlets are weak_ptrs set when a scene or nib
 * connects them, while the views stay owned by the view tree. The classes count the calls they
 * receive so tests can check that actions and awakeFromNib ran. RecordingVC writes each lifecycle
 * callback into the shared appearance log.
 */
#pragma once

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionReusableView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Controllers and views that the fixture scenes name; they record what happens to them.

std::filesystem::path fixturesFolder(const std::string& which);

// Appended to by every RecordingVC: "<name>.<callback>".
std::vector<std::string>& appearanceLog();

class RecordingVC : public platform::UIViewController {
public:
    // Prefix for this controller's log entries; screenFor sets it.
    std::string name = "vc";
    void viewDidLoad() override { appearanceLog().push_back(name + ".didLoad"); }
    void viewWillAppear(bool) override { appearanceLog().push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { appearanceLog().push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { appearanceLog().push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { appearanceLog().push_back(name + ".didDisappear"); }
};

class SampleCell : public platform::UITableViewCell {
public:
    // Connected from the cell prototype; SampleVC writes each row's text through it.
    std::weak_ptr<platform::UILabel> lblTitle;
    // Number of awakeFromNib calls; one per cell means the loader woke it exactly once.
    int awoken = 0;
    void awakeFromNib() override { ++awoken; }
};

class SampleVC : public RecordingVC,
                 public platform::UITableViewDataSource,
                 public platform::UITableViewDelegate,
                 public platform::UITextFieldDelegate {
public:
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UIButton> btnGo;
    std::weak_ptr<platform::UITextField> textField;
    std::weak_ptr<platform::UITableView> tableView;
    // Rows the scene's table shows through this controller's data-source methods; the test expects
    // row 1 to read "two".
    std::vector<std::string> rows { "one", "two", "three" };
    int goTaps = 0;
    // A raw pointer kept only so the test can compare it with the sending button.
    platform::NSObject* lastSender = nullptr;

    void btnGoAct(platform::UIButton* sender)
    {
        ++goTaps;
        lastSender = sender;
    }
    std::size_t tableViewNumberOfRowsInSection(platform::UITableView&, std::size_t) override { return rows.size(); }
    std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
        platform::UITableView& table, const platform::IndexPath& ip) override;
};

class PlainVC : public RecordingVC { };

std::shared_ptr<RecordingVC> screenFor(const std::string& name);
// The appearance log so far, which starts again empty.
std::vector<std::string> takeAppearanceLog();

// A view that fills itself from the nib "SampleCard" with itself as owner.
class SampleCard : public platform::UIView {
public:
    // Held strongly, unlike the other outlets; the test expects it to be the nib's top view.
    std::shared_ptr<platform::UIView> contentView;
    std::weak_ptr<platform::UILabel> lblTitle;
    std::weak_ptr<platform::UIButton> btnClose;
    int closes = 0;
    // The nib's "btnCloseAct:" action calls this, and it counts the taps.
    void btnCloseAct(platform::UIButton*) { ++closes; }
};

class SampleFooter : public platform::UICollectionReusableView {
public:
    std::weak_ptr<platform::UIActivityIndicatorView> activityIndicator;
};
