/*
 * Tests of the collections list tab, all driven through CollectionsFixture. They cover the empty
 * view against the table, how a row shows its name, its post count and its first post's picture,
 * and the rules for names in the create alert. They also cover a tapped row opening the detail
 * screen, stored bytes that cannot be read, and cell reuse over ten thousand rows. The list is
 * read again only when the tab appears, so after changing the store a test selects tab 0 and comes
 * back.
 */
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "screens/collections/CollectionDetailVC.h"
#include "screens/collections/CollectionTBC.h"
#include "screens/collections/CollectionsVC.h"
#include "tests/collections/CollectionsFixture.h"

using namespace platform;

namespace {

class CollectionsTab : public CollectionsFixture { };

// Each number gives a distinct URL because 10 + number is appended to the fixed prefix: number 1
// ends in "…11" and number 2 in "…12".
VideoModel post(const std::string& thumbnail, int number = 1)
{
    return { thumbnail, "https://www.example.com/@someone/video/70000000000000000" + std::to_string(10 + number) };
}

TEST_F(CollectionsTab, showsTheEmptyViewExactlyWhenThereIsNoCollection)
{
    auto tab = showCollectionsTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->lblTitle.lock()->text(), "Collections");
    EXPECT_EQ(tab->lblEmptyText.lock()->text(), "You haven\u2019t yet created a collection.");
    EXPECT_FALSE(tab->emptyView.lock()->isHidden());
    EXPECT_TRUE(tab->tableView.lock()->isHidden());
    EXPECT_FALSE(UIApplication::shared().isStatusBarHidden());

    // A collection made elsewhere (the picker of another tab) shows the next time the tab appears.
    store({ { "Cars", {} } });
    // Switching to tab 0 and back makes the collections tab appear again, which is when it reads
    // the stored list.
    ASSERT_TRUE(driver->selectTab(frame, 0));
    showCollectionsTab();
    EXPECT_TRUE(tab->emptyView.lock()->isHidden());
    EXPECT_FALSE(tab->tableView.lock()->isHidden());
    // A collection without posts shows "0 posts" and the placeholder asset.
    EXPECT_EQ(
        rowsOf(*tab->tableView.lock()), (std::vector<ShownRow> { { "Cars", "0 posts", "collection-thumbnail" } }));

    // Storing an empty list brings the empty view back and hides the table again.
    store({});
    ASSERT_TRUE(driver->selectTab(frame, 0));
    showCollectionsTab();
    EXPECT_FALSE(tab->emptyView.lock()->isHidden());
    EXPECT_TRUE(tab->tableView.lock()->isHidden());
}

TEST_F(CollectionsTab, rowsShowTheNameTheCountAndTheFirstPostsPicture)
{
    const std::string picture = jpegThumbnail();
    // Only the first post's picture counts. "Two" shows a picture from post 1, while "Not base64",
    // "No picture" and "Blank" show the placeholder even when a later post has a picture. The
    // count never switches to the singular, as in "1 posts".
    store({
        { "One", { post(picture) } },
        { "Empty", {} },
        { "Two", { post(picture, 1), post("", 2) } },
        { "Not base64", { post("@@not base64@@"), post(picture, 2) } },
        { "No picture", { post("aGVsbG8gd29ybGQ="), post(picture, 2) } },
        { "Blank", { post("") } },
        { "Emoji \U0001F697", { post(picture) } },
    });
    auto tab = showCollectionsTab();
    auto table = tab->tableView.lock();
    const std::vector<ShownRow> expected {
        { "One", "1 posts", "picture" },
        { "Empty", "0 posts", "collection-thumbnail" },
        { "Two", "2 posts", "picture" },
        { "Not base64", "2 posts", "collection-thumbnail" },
        { "No picture", "2 posts", "collection-thumbnail" },
        { "Blank", "1 posts", "collection-thumbnail" },
        { "Emoji \U0001F697", "1 posts", "picture" },
    };
    EXPECT_EQ(rowsOf(*table), expected);
    // Every row, here the fourth, is 80 points high.
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(3)).height(), 80);
    auto first = std::dynamic_pointer_cast<CollectionTBC>(table->cellForRow(IndexPath::forRow(0)));
    EXPECT_EQ(first->imgView.lock()->contentMode(), UIViewContentMode::scaleAspectFill);
    EXPECT_EQ(first->reuseIdentifier(), "cell");
}

// One row per rule for the name a person types into the create alert.
struct NameCase {
    const char* what;
    std::vector<std::string> edits; // typed texts; "<clear>" empties the field
    bool createEnabled;
    std::optional<std::string> stored; // the name stored after "Create", none when it cannot be chosen
};

TEST_F(CollectionsTab, createAlertFollowsTheNameRules)
{
    // 24 characters long, so the "y" added as a 25th character is cut off.
    const std::string twentyFour = "Abcdefghijklmnopqrstuvwx";
    // Eight copies of one emoji. The case types 3 × 8 + 1 = 25 of them and 24 are kept, so each
    // emoji counts as one character even though it is several UTF-8 bytes.
    const std::string wheels = "\U0001F697\U0001F697\U0001F697\U0001F697\U0001F697\U0001F697\U0001F697\U0001F697";
    const NameCase cases[] = {
        { "nothing typed", {}, false, std::nullopt },
        { "a name", { "Cars" }, true, "Cars" },
        { "spaces only", { "   " }, true, "   " },
        { "typed then cleared", { "Cars", "<clear>" }, false, std::nullopt },
        { "a 25th character is cut", { twentyFour + "y" }, true, twentyFour },
        { "emoji count one each", { wheels + wheels + wheels + "\U0001F697" }, true, wheels + wheels + wheels },
        { "a name that exists already", { "Cars" }, true, "Cars" },
    };
    auto tab = showCollectionsTab();
    std::vector<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens a fresh alert through the tab's title-less add button.
        tap(buttonSending("btnAddAct:"));
        auto alert = driver->alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "Create a Collection");
        EXPECT_EQ(alert->message(), "Enter collection name");
        EXPECT_EQ(alertActionTitles(), (std::vector<std::string> { "Cancel", "Create" }));
        EXPECT_EQ(alert->actions()[0]->style(), UIAlertAction::Style::cancel);
        auto field = alertField();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->placeholder(), "Cars");
        EXPECT_EQ(field->autocapitalizationType(), UITextAutocapitalizationType::words);
        for (const auto& edit : c.edits)
            ASSERT_TRUE(edit == "<clear>" ? driver->clear(field) : driver->type(field, edit)) << driver->lastError();
        EXPECT_EQ(alert->actions()[1]->isEnabled(), c.createEnabled);
        // As a person sees it: "Create" greyed exactly while it cannot be chosen, the field in its box.
        const auto look
            = [&](std::size_t i) { return alert->buttonFor(*alert->actions()[i])->titleLabel()->textColor(); };
        // "Create" uses the same title colour as "Cancel" exactly when it is enabled, so a
        // disabled Create looks different.
        EXPECT_EQ(look(1) == look(0), c.createEnabled);
        auto box = field->superview();
        ASSERT_TRUE(box);
        // The field sits inside a bordered box inset at least 8 points, and the field is itself
        // inset at least 4 points inside the box.
        EXPECT_GT(box->layer()->borderWidth(), 0);
        EXPECT_GE(box->frame().minX(), 8);
        EXPECT_GE(field->frame().minX(), 4);
        // A case with no name to store cancels, so no collection is added for it.
        if (!c.stored) {
            chooseAlertAction("Cancel");
            continue;
        }
        chooseAlertAction("Create");
        names.push_back(*c.stored);
        std::vector<std::string> shown;
        for (const auto& row : rowsOf(*tab->tableView.lock()))
            shown.push_back(row.title);
        // The names build up across cases, including the duplicate "Cars" and the spaces-only
        // name, and each creation must land last in the table.
        EXPECT_EQ(shown, names) << "a new collection goes at the end, whatever its name";
    }
    // The stored document is a "collections" array of name and empty videos entries, in the order
    // they were created.
    nlohmann::json expected = nlohmann::json::array();
    for (const auto& name : names)
        expected.push_back({ { "name", name }, { "videos", nlohmann::json::array() } });
    EXPECT_EQ(storedDocument(), (nlohmann::json { { "collections", expected } }));
    // Creating a collection writes the model's description to the console, and this looks for the
    // first "Cars" there.
    EXPECT_TRUE(console.text().find("CollectionModel(name: \"Cars\", videos: [])") != std::string::npos)
        << console.text();
}

TEST_F(CollectionsTab, aTappedRowOpensItsCollection)
{
    store({ { "First", {} }, { "Second", {} }, { "Third", {} } });
    auto detail = openCollection(2);
    ASSERT_TRUE(detail);
    // Row 2 opens the detail screen with collectionIndex 2 and the third collection's name.
    EXPECT_EQ(detail->collectionIndex, 2);
    EXPECT_EQ(detail->lblTitle.lock()->text(), "Third");
    // Going back to the tab leaves no row selected.
    EXPECT_FALSE(showCollectionsTab()->tableView.lock()->indexPathForSelectedRow());
}

TEST_F(CollectionsTab, anUnreadableStoredListShowsNothingAndStaysAsItIsUntilTheUserCreatesOne)
{
    // The three cases are malformed JSON, a post record that has only a thumbnail, and
    // "collections" given as a string instead of an array.
    const std::string cases[] = {
        "{not json",
        R"({"collections":[{"name":"Cars","videos":[{"thumbnail":""}]}]})",
        R"({"collections":"Cars"})",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        storeBytes(bytes);
        auto tab = showCollectionsTab();
        EXPECT_FALSE(tab->emptyView.lock()->isHidden());
        ASSERT_TRUE(driver->selectTab(frame, 0));
        showCollectionsTab();
        // Showing and reloading the tab must leave the unreadable bytes exactly as they were.
        EXPECT_EQ(storedBytes(), bytes);
    }
    // Creating a collection replaces the unreadable document with a new list that holds only the
    // new collection.
    tap(buttonSending("btnAddAct:"));
    ASSERT_TRUE(driver->type(alertField(), "Fresh"));
    chooseAlertAction("Create");
    EXPECT_EQ(storedDocument(), nlohmann::json::parse(R"({"collections":[{"name":"Fresh","videos":[]}]})"));
}

TEST_F(CollectionsTab, tenThousandCollectionsDecodeOnlyTheRowsOnShow)
{
    const std::string picture = jpegThumbnail();
    std::vector<CollectionModel> many;
    for (int i = 0; i < 10'000; ++i)
        many.push_back({ "Collection " + std::to_string(i), { post(i % 2 ? picture : "broken", i) } });
    store(many);
    auto tab = showCollectionsTab();
    auto table = tab->tableView.lock();
    EXPECT_EQ(table->numberOfRowsInSection(0), 10'000u);
    ASSERT_TRUE(driver->scrollToRow(table, IndexPath::forRow(9'999))) << driver->lastError();
    // After scrolling to the last of 10,000 rows, fewer than 20 cells have been made in total.
    EXPECT_LT(table->cellsCreated(), 20u) << "rows are reused, not made for every collection";
    auto rows = rowsOf(*table);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), (ShownRow { "Collection 9999", "1 posts", "picture" }));
    EXPECT_EQ(rows[rows.size() - 2], (ShownRow { "Collection 9998", "1 posts", "collection-thumbnail" }))
        << "a reused row does not keep the picture of another collection";
}

} // namespace
