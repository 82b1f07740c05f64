/*
 * Drives the editor's add and delete commands against a freshly created database, with a scripted
 * host standing in for the user. Each test queues dialog actions (Fill, Cancel) or yes/no answers
 * on the host before calling a command. It then checks the messages the host recorded, the
 * captions of tree nodes and the database totals. The fixture mirrors the editor: selecting a node
 * recomputes the shown card, and a successful delete refreshes it. A parametrised suite fills the
 * RS-485 bus up to each limit, and a table test calls ValidateNumberDialog directly, without a
 * command.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/scripted_host.h"
#include "model/captions.h"
#include "model/compose.h"
#include "model/edit_commands.h"
#include "model/new_db.h"
#include "text/cp1251.h"

// The dialog texts below are assigned as std::string: GCC 12 at -O3 warns
// falsely (-Wrestrict) where a short literal is assigned in a lambda.

namespace velkor {
namespace {

using Action = ScriptedHost::DialogAction;

// The fixture owns the database, the dialog state and the scripted host. It keeps the card page,
// the visible tree and the delete flag as ShowCard last computed them, so tests can check what the
// editor would show.
class EditCommands : public ::testing::Test {
 protected:
  // The host gets the same variant as the database, so the dialogs it shows are checked under the
  // same rules as the model.
  explicit EditCommands(Variant variant = Variant::Current) : database(variant) { host.variant = variant; }
  // The ASSERT stops the test if the new database cannot be created. ProcessDataBase runs before
  // ShowCard so that totals and captions exist before the first card is chosen.
  void SetUp() override {
    ASSERT_TRUE(CreateNewDB(db(), host));
    ProcessDataBase(db());
    ShowCard();
  }
  Database& db() { return database; }

  // Selecting a node shows its card, as the editor does.
  void SelectHardware(Node& node) {
    // Tab 0 is the hardware tree and tab 1 the rooms tree; ChooseCard and DeleteShownElement pick
    // their node by it.
    tab = 0;
    db().Hardware.Selected = &node;
    ShowCard();
  }
  void SelectRooms(Node& node) {
    tab = 1;
    db().Rooms.Selected = &node;
    ShowCard();
  }
  // The page changes only when ChooseCard returns one, so a choice without a page keeps the
  // previous card. deleteAllowed is derived from that page and the chosen element, as the card's
  // delete button would be.
  void ShowCard() {
    RefreshModuleCaptions(db());
    const CardChoice choice = ChooseCard(db(), tab);
    if (choice.Page) page = *choice.Page;
    deleteAllowed = DeleteAllowed(page, choice.Current);
  }
  // The delete button of the card shown; the card follows the selection.
  bool Delete() {
    // After a refused or cancelled delete the card is not refreshed, so page still shows the
    // element the test selected.
    const bool deleted = DeleteShownElement(db(), host, page, tab);
    if (deleted) ShowCard();
    return deleted;
  }
  // Actions are consumed in queue order, one per dialog shown. A command that asks again after a
  // bad entry takes the next action, and fields it does not set keep their earlier text.
  void Fill(Action action) { host.dialogActions.push_back(std::move(action)); }
  // A null action stands for the user cancelling. Each test that queues one expects the command to
  // return false.
  void Cancel() { host.dialogActions.push_back(nullptr); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    // Event texts are kept in CP1251; converting them lets the expectations be written as ordinary
    // UTF-8 literals.
    for (const auto& e : host.events) out.push_back(Cp1251ToUtf8(e.text));
    return out;
  }
  static std::vector<std::string> Captions(const Node& node) {
    std::vector<std::string> out;
    for (const auto& c : node.Children) out.push_back(Cp1251ToUtf8(c->Caption));
    return out;
  }
  // Returns nullptr when no group has that number, which the delete tests use to show that a group
  // was removed.
  Node* Group(int number) {
    for (const auto& c : db().RoomsNode->Children)
      if (const TGroup* g = c->As<TGroup>(); g && g->Number == number) return c.get();
    return nullptr;
  }
  // The three texts are captured by value as pointers, so they must outlive the command call. That
  // holds for the literals every caller passes.
  bool AddZone(Node& device, const char* n, const char* g, const char* k) {
    SelectHardware(device);
    Fill([=](NumberDialogs& d) {
      d.EditZoneNumber.Text = n;
      d.EditZoneGroupNumber.Text = g;
      d.EditZoneInGroupNumber.Text = k;
    });
    return velkor::AddZone(db(), host, dialogs);
  }
  // ProcessDataBase runs after each device so that the bus totals the limit tests read are current
  // before the next device is added.
  Node& Device(byte type, byte address) {
    Node& n = AddBusDeviceNode(db(), type, address);
    ProcessDataBase(db());
    return n;
  }

  Database database;
  NumberDialogs dialogs;
  ScriptedHost host;
  int tab = 0;  // the visible tree
  // Stays None until ShowCard first finds a page.
  CardPage page = CardPage::None;
  bool deleteAllowed = false;
};

TEST_F(EditCommands, ModulesOneRelayModuleBesideTheKeyboardModule) {
  SelectHardware(*db().PanelNode);
  Fill([](NumberDialogs& d) { d.ControllerItem = 1; });  // "Ворсан - ИВ21"
  // The card is refreshed afterwards because the new module changes the panel's children and
  // captions.
  ASSERT_TRUE(AddModule(db(), host, dialogs));
  ShowCard();
  EXPECT_EQ(Captions(*db().PanelNode),
            (std::vector<std::string>{"Ворсан - БМ8", "Ворсан - ИВ21", "Ворсан - ПУС", "Интерфейс 485"}));
  EXPECT_EQ(db().TotalOutputs, 3);

  Fill([](NumberDialogs& d) { d.ControllerItem = 2; });
  // The panel already holds four modules, so the second request is refused before its dialog is
  // shown.
  EXPECT_FALSE(AddModule(db(), host, dialogs));
  EXPECT_EQ(host.dialogsShown.size(), 1u);  // warned before the dialog
  EXPECT_EQ(Messages().back(),
            "В ППК отсутствует возможность дальнейшего добавления модулей.\rПеред добавлением нового модуля "
            "необходимо удалить\rодин из существующих.");
  // The literal with the _w suffix gives the CP1251 form of the title, which is compared with the
  // raw event title without conversion.
  EXPECT_EQ(host.events.back().title, std::string("Внимание"_w));
}

TEST_F(EditCommands, ModulesKeyboardModuleAndUnknownItem) {
  SelectHardware(*db().PanelNode);
  Fill([](NumberDialogs& d) { d.ControllerItem = 4; });  // "Ворсан - ПУСП" while "Ворсан - ПУС" exists
  // The request is refused without any message, so the host records no event.
  EXPECT_FALSE(AddModule(db(), host, dialogs));
  EXPECT_TRUE(host.events.empty());
  Fill([](NumberDialogs& d) { d.ControllerItem = 5; });
  EXPECT_FALSE(AddModule(db(), host, dialogs));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Неизвестный тип модуля"}));
  EXPECT_EQ(host.events.back().title, std::string("Ошибка"_w));
  // The panel still has its three original modules after both refusals.
  EXPECT_EQ(db().PanelNode->Children.size(), 3u);
}

// Filled up to a limit, one device more is refused with the limit's message
// and nothing is added.
using AddDevice = std::function<void(byte type, byte address)>;
// One case per bus limit: a way to fill the bus, the total that filling brings to the edge, and
// the device that should be refused with the given message.
struct BusLimitCase {
  const char* name;
  // A plain function pointer; the captureless lambdas in the table convert to it.
  void (*fill)(const AddDevice& device);
  // A pointer to a Database member, read at run time as db().*c.total.
  int Database::*total;  // what the filling brought to the edge of its limit...
  int filled;            // ...and to what
  const char* address;
  byte type;
  const char* message;
};

const BusLimitCase kBusLimitCases[] = {
    {"ZonesBeyond128",
     [](const AddDevice& device) {
       // 13 × 8 = 104 and 3 × 3 = 9 gives 113, and the base module brings it to 121. One more
       // type-1 device would add 8 and reach 129, past 128.
       for (byte a = 1; a <= 13; ++a) device(1, a);   // 13 × 8 zones
       for (byte a = 14; a <= 16; ++a) device(0, a);  // 3 × 3 zones: 121 with the base module
     },
     &Database::TotalZones, 121, "20", 1, "Количество шлейфов не должно превышать 128"},
    {"TmInputsBeyond32",
     [](const AddDevice& device) {
       // A type-7 device adds three inputs, so an eleventh device would bring the count from 30 to
       // 33, past 32.
       for (byte a = 1; a <= 10; ++a) device(7, a);  // 30 TM inputs
     },
     &Database::TotalReaders, 30, "11", 7, "Количество ТМ считывателей не должно превышать 32"},
    {"A32ndBusDevice",
     [](const AddDevice& device) {
       // Single TM readers fit every other limit; one came from a file with address 0.
       device(8, 0);
       // With address 0 and addresses 1 to 30 in use there are 31 devices. Address 31 is still
       // free, so only the device count refuses the 32nd.
       for (byte a = 1; a <= 30; ++a) device(8, a);
     },
     &Database::BusDeviceCount, 31, "31", 8, "Количество адаптеров в сети 485 не должно превышать 31"},
};

// Combines the fixture with the parameter, so each case starts from the same new database as the
// other tests.
class BusDeviceLimits : public EditCommands, public ::testing::WithParamInterface<BusLimitCase> {};

TEST_P(BusDeviceLimits, OneMoreIsRefused) {
  const BusLimitCase& c = GetParam();
  // The lambda captures the fixture so the case table can stay free of fixture types.
  c.fill([this](byte type, byte address) { Device(type, address); });
  // Checks that the filling really reached the edge, so that the refusal below comes from the
  // limit and not from a setup mistake.
  ASSERT_EQ(db().*c.total, c.filled);
  // The child count is recorded to prove that the refused device is not added.
  const std::size_t devices = db().Rs485Node->Children.size();
  SelectHardware(*db().Rs485Node);
  Fill([&c](NumberDialogs& d) {
    d.EditSaNumber.Text = std::string(c.address);
    d.AdapterType = c.type;
  });
  EXPECT_FALSE(AddBusDevice(db(), host, dialogs));
  EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
  EXPECT_EQ(db().Rs485Node->Children.size(), devices);
}
// Each case's name becomes the test's name suffix, so the names must be distinct and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(EditCommands, BusDeviceLimits, ::testing::ValuesIn(kBusLimitCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(EditCommands, BusDeviceAddressTakenIsAskedAgain) {
  // Every address from 1 to 31 is now taken.
  for (byte a = 1; a <= 10; ++a) Device(7, a);
  for (byte a = 11; a <= 31; ++a) Device(4, a);  // 31 devices, 43 outputs
  ASSERT_EQ(db().BusDeviceCount, 31);
  SelectHardware(*db().Rs485Node);
  Fill([](NumberDialogs& d) {
    // This action sets no adapter type; only the address is checked here.
    d.EditSaNumber.Text = std::string("5");  // taken: asked again
  });
  Fill([](NumberDialogs& d) {
    d.EditSaNumber.Text = std::string("1");  // still taken
  });
  Fill([](NumberDialogs& d) {
    d.EditSaNumber.Text = std::string("0");  // refused by the dialog itself
  });
  Fill([](NumberDialogs& d) {
    // 31 is also taken, so this attempt fails the same way and the command ends false with four
    // messages.
    d.EditSaNumber.Text = std::string("31");
    d.AdapterType = 4;
  });
  EXPECT_FALSE(AddBusDevice(db(), host, dialogs));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Адаптер с указанным номером уже существует",
                                                  "Адаптер с указанным номером уже существует",
                                                  "Значение в поле номера адаптера должно быть в пределах от 1 до 31",
                                                  "Адаптер с указанным номером уже существует"}));
}

TEST_F(EditCommands, LirataAllowsOneCodeKeyboard) {
  // With the panel's Protocol set to 6, the bus accepts only certain adapter types and only one
  // keyboard.
  db().Panel()->Protocol = 6;
  SelectHardware(*db().Rs485Node);
  Fill([](NumberDialogs& d) {
    d.EditSaNumber.Text = std::string("1");
    d.AdapterType = 1;
  });
  EXPECT_FALSE(AddBusDevice(db(), host, dialogs));
  EXPECT_EQ(Messages().back(), "В протоколе \"Лирата\" этот адаптер запрещен");
  Fill([](NumberDialogs& d) {
    d.EditSaNumber.Text = std::string("1");
    d.AdapterType = 3;
  });
  EXPECT_TRUE(AddBusDevice(db(), host, dialogs));
  EXPECT_EQ(Captions(*db().Rs485Node), (std::vector<std::string>{"01 > Ворсан - ПУ16"}));
  // Reselecting shows the bus card again, since a successful add may move the selection.
  SelectHardware(*db().Rs485Node);
  Fill([](NumberDialogs& d) {
    d.EditSaNumber.Text = std::string("2");
    d.AdapterType = 2;
  });
  EXPECT_FALSE(AddBusDevice(db(), host, dialogs));
  EXPECT_EQ(Messages().back(), "В протоколе \"Лирата\" разрешена только одна клавиатура");
  EXPECT_EQ(db().Rs485Node->Children.size(), 1u);
}

TEST_F(EditCommands, ZonesMakeTheirGroupAndRetryUntilValid) {
  Node& sv3 = Device(0, 1);
  // Zone 2 of the device is placed in group 5 as number 2, and group 5 does not exist yet.
  ASSERT_TRUE(AddZone(sv3, "2", "5", "2"));
  ASSERT_NE(Group(5), nullptr);
  EXPECT_EQ(Cp1251ToUtf8(Group(5)->Caption), "Группа 005");
  EXPECT_EQ(Captions(*Group(5)), (std::vector<std::string>{"002 > Шлейф"}));
  EXPECT_EQ(Captions(sv3), (std::vector<std::string>{"02 > Шлейф"}));
  EXPECT_EQ(Group(5)->As<TGroup>()->ZonesCount, 1);

  // Each attempt below can report more than one message. The first attempt reports that zone 4
  // exceeds the device's three zones and that number 2 in group 5 is taken. The second reports
  // that zone 2 and number 2 in group 5 are taken. The third fails the dialog's range check on the
  // group, and the cancel then ends the command.
  SelectHardware(sv3);
  Fill([](NumberDialogs& d) {
    d.EditZoneNumber.Text = std::string("4");
    d.EditZoneGroupNumber.Text = std::string("5");
    d.EditZoneInGroupNumber.Text = std::string("2");
  });
  Fill([](NumberDialogs& d) { d.EditZoneNumber.Text = std::string("2"); });  // keeps group 5, number 2
  Fill([](NumberDialogs& d) { d.EditZoneGroupNumber.Text = std::string("129"); });
  Cancel();
  EXPECT_FALSE(velkor::AddZone(db(), host, dialogs));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Номер шлейфа не может превышать  3", "Указанный номер шлейфа в группе уже задействован",
                            "Указанный шлейф уже задействован", "Указанный номер шлейфа в группе уже задействован",
                            "Значение в поле номера группы должно быть в пределах от 1 до 128"}));
  EXPECT_EQ(host.dialogsShown.size(), 4u);
  EXPECT_EQ(sv3.Children.size(), 1u);

  // Clearing the events leaves Messages showing only the next call.
  host.events.clear();
  // A non-numeric number in the group is refused by the dialog. Only one action is queued, and the
  // command returns false.
  EXPECT_FALSE(AddZone(sv3, "1", "5", "x"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Неправильное значение в поле номера шлейфа в группе"}));
}

TEST_F(EditCommands, SetInputsOnePerGroup) {
  Node& ir4 = Device(6, 1);
  SelectHardware(ir4);
  Fill([](NumberDialogs& d) {
    d.EditSetInputNumber.Text = std::string("3");
    d.EditSetInputGroupNumber.Text = std::string("7");
  });
  ASSERT_TRUE(AddSetInput(db(), host, dialogs));
  EXPECT_EQ(Captions(*Group(7)), (std::vector<std::string>{"Устройство SET"}));
  EXPECT_EQ(Captions(ir4), (std::vector<std::string>{"03 > Вход SET"}));

  // The base module's card takes the next two dialogs: the group entry and the cancel after the
  // refusal.
  SelectHardware(*db().BaseModuleNode);  // one SET input: number preset and locked
  Fill([](NumberDialogs& d) { d.EditSetInputGroupNumber.Text = std::string("7"); });
  Cancel();
  EXPECT_FALSE(AddSetInput(db(), host, dialogs));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Указанная группа уже содержит устройство SET"}));
  ASSERT_EQ(host.dialogsShown.size(), 3u);
  // Each entry of dialogsShown pairs a dialog with its fields as they were when shown. Index 0
  // belongs to the first SET input, added above.
  EXPECT_EQ(host.dialogsShown[1].second.EditSetInputNumber.Text, "1");
  EXPECT_FALSE(host.dialogsShown[1].second.EditSetInputNumber.Enabled);
  EXPECT_EQ(host.dialogsShown[2].second.EditSetInputGroupNumber.Text, "7");  // kept between attempts
}

TEST_F(EditCommands, TmInputsWithAndWithoutGroup) {
  Node& reader = Device(8, 1);  // one TM input
  SelectHardware(reader);
  // A false answer leaves the input outside every group. With a single input on the device there
  // is no number to ask for, so no dialog is shown.
  host.answers = {false};  // common to all groups
  ASSERT_TRUE(AddIDReader(db(), host, dialogs));
  EXPECT_TRUE(host.dialogsShown.empty());
  EXPECT_EQ(Captions(reader), (std::vector<std::string>{"ТМ вход"}));
  EXPECT_EQ(Cp1251ToUtf8(host.events[0].title), "Принадлежность входа TM к группе");
  EXPECT_EQ(Cp1251ToUtf8(host.events[0].text), "Данный вход будет принадлежать одной группе?");

  Node& chtr = Device(7, 2);
  for (const char* number : {"1", "2"}) {
    SelectHardware(chtr);
    host.answers = {true};
    // The first pass succeeds without using its queued cancel, so it is dropped before the next
    // pass.
    host.dialogActions.clear();
    Fill([=](NumberDialogs& d) {
      d.EditIDReaderNumber.Text = number;
      d.EditIDReaderGroupNumber.Text = std::string("4");
    });
    Cancel();
    // Input 1 takes group 4; input 2 asks for the same group, is refused, and is cancelled.
    EXPECT_EQ(AddIDReader(db(), host, dialogs), std::string(number) == "1");
  }
  EXPECT_EQ(Captions(chtr), (std::vector<std::string>{"01 > ТМ вход"}));
  EXPECT_EQ(Captions(*Group(4)), (std::vector<std::string>{"ТМ считыватель"}));
  EXPECT_EQ(Messages().back(), "Указанная группа уже содержит ТМ считыватель");

  SelectHardware(chtr);
  // Without a group the dialog is still shown for the input number, but its group check comes back
  // off.
  host.answers = {false};
  host.dialogActions.clear();
  Fill([](NumberDialogs& d) { d.EditIDReaderNumber.Text = std::string("3"); });
  ASSERT_TRUE(AddIDReader(db(), host, dialogs));
  EXPECT_FALSE(host.dialogsShown.back().second.IDReaderGroupCheck);
  EXPECT_EQ(Captions(chtr), (std::vector<std::string>{"01 > ТМ вход", "03 > ТМ вход"}));
  // The device now counts inputs 1 and 3; the refused input 2 is not counted.
  EXPECT_EQ(chtr.As<TAdapter>()->ReadersUsed, 2);
}

// The legacy program's dialogs: relay modules only, a zone's number in its
// group up to 16, every TM input in a group.
class LegacyEditCommands : public EditCommands {
 protected:
  // The legacy variant also reaches host.variant through the base constructor.
  LegacyEditCommands() : EditCommands(Variant::Legacy) {}
};

TEST_F(LegacyEditCommands, ModuleDialogOffersTheRelayModules) {
  SelectHardware(*db().PanelNode);
  // Item 3 is not offered in the legacy dialog, and item 0 adds ПУС8.
  Fill([](NumberDialogs& d) { d.ControllerItem = 3; });
  EXPECT_FALSE(AddModule(db(), host, dialogs));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Неизвестный тип модуля"}));
  Fill([](NumberDialogs& d) { d.ControllerItem = 0; });
  ASSERT_TRUE(AddModule(db(), host, dialogs));
  ShowCard();
  EXPECT_EQ(Captions(*db().PanelNode),
            (std::vector<std::string>{"Ворсан - БМ8", "Ворсан - ИВ21", "Ворсан - ПУС8", "Интерфейс 485"}));
}

TEST_F(LegacyEditCommands, ZoneNumberInGroupUpToSixteen) {
  Node& sv8 = Device(1, 1);
  SelectHardware(sv8);
  Fill([](NumberDialogs& d) {
    d.EditZoneNumber.Text = std::string("1");
    d.EditZoneGroupNumber.Text = std::string("2");
    d.EditZoneInGroupNumber.Text = std::string("17");
  });
  // Both 17 and 0 fail the legacy range of 1 to 16 and lead to the same message; 16 is accepted.
  Fill([](NumberDialogs& d) { d.EditZoneInGroupNumber.Text = std::string("0"); });
  Fill([](NumberDialogs& d) { d.EditZoneInGroupNumber.Text = std::string("16"); });
  ASSERT_TRUE(velkor::AddZone(db(), host, dialogs));
  const std::string message = "Значение в поле номера шлейфа в группе должно быть в пределах от 1 до 16";
  EXPECT_EQ(Messages(), (std::vector<std::string>{message, message}));
  EXPECT_EQ(Cp1251ToUtf8(host.events[0].title), "Ошибка номера шлейфа в группе");
  EXPECT_EQ(Captions(*Group(2)), (std::vector<std::string>{"016 > Шлейф"}));
}

TEST_F(LegacyEditCommands, EveryTmInputInAGroup) {
  // Unlike the current variant, no yes/no question is asked here: the group field has to pass its
  // own range check first.
  Node& cht = Device(7, 1);
  SelectHardware(cht);
  Fill([](NumberDialogs& d) {
    d.EditIDReaderNumber.Text = std::string("1");
    d.EditIDReaderGroupNumber.Text = std::string("129");
  });
  Fill([](NumberDialogs& d) { d.EditIDReaderGroupNumber.Text = std::string("3"); });
  ASSERT_TRUE(AddIDReader(db(), host, dialogs));
  // No question: the group field is open and checked from the start.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Значение в поле номера группы должно быть в пределах от 1 до 128"}));
  ASSERT_EQ(host.dialogsShown.size(), 1u);
  EXPECT_TRUE(host.dialogsShown[0].second.IDReaderGroupCheck);
  EXPECT_TRUE(host.dialogsShown[0].second.EditIDReaderGroupNumber.Enabled);
  EXPECT_EQ(Captions(*Group(3)), (std::vector<std::string>{"ТМ считыватель"}));
}

TEST_F(EditCommands, UsersAreUnique) {
  SelectRooms(*db().RoomsNode);
  Fill([](NumberDialogs& d) { d.EditUserNumber.Text = std::string("1"); });
  // AddUser takes the visible tree so it can act on the rooms tree.
  ASSERT_TRUE(AddUser(db(), host, dialogs, tab));
  SelectRooms(*db().RoomsNode);
  // Number 1 is taken and 129 is out of range; each refusal takes the next queued action, until 12
  // is accepted.
  Fill([](NumberDialogs& d) { d.EditUserNumber.Text = std::string("1"); });
  Fill([](NumberDialogs& d) { d.EditUserNumber.Text = std::string("129"); });
  Fill([](NumberDialogs& d) { d.EditUserNumber.Text = std::string("12"); });
  ASSERT_TRUE(AddUser(db(), host, dialogs, tab));
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"Указанный номер пользователя уже задействован",
                                      "Значение в поле номера пользователя должно быть в пределах от 1 до 128"}));
  EXPECT_EQ(Captions(*db().RoomsNode), (std::vector<std::string>{"001 > Администратор", "012 > Пользователь"}));
  EXPECT_EQ(db().UserCount, 2);
}

// Adds zone 1 of the device to group 3 and zones 2 and 3 to group 4, then gives users 1 and 2
// rights to both groups. Later tests can then see groups and rights removed along with zones.
class DeleteCommands : public EditCommands {
 protected:
  void SetUp() override {
    EditCommands::SetUp();
    sv3 = &Device(0, 1);
    ASSERT_TRUE(AddZone(*sv3, "1", "3", "1"));
    ASSERT_TRUE(AddZone(*sv3, "2", "4", "1"));
    ASSERT_TRUE(AddZone(*sv3, "3", "4", "2"));
    for (byte n : {byte{1}, byte{2}}) {
      Node& u = AddUserNode(db(), n);
      u.As<TUser>()->Groups[0] = Group(3)->As<TGroup>();
      u.As<TUser>()->Groups[5] = Group(4)->As<TGroup>();
    }
    // The user rights were set directly on the nodes, so the database is processed again. The
    // events of the setup are cleared so each test sees only its own messages.
    ProcessDataBase(db());
    host.events.clear();
  }
  // Finds a zone by its number within the device; returns nullptr when the device has no such
  // zone.
  Node* ZoneNode(int numberInAdapter) {
    for (const auto& c : sv3->Children)
      if (const TZone* z = c->As<TZone>(); z && z->NumberInAdapter == numberInAdapter) return c.get();
    return nullptr;
  }

  Node* sv3 = nullptr;
};

TEST_F(DeleteCommands, DeviceWithChildrenIsRefusedUntilEmpty) {
  SelectHardware(*sv3);
  EXPECT_EQ(page, CardPage::Adapter);
  // Refused without a question while the device still has zones.
  EXPECT_FALSE(Delete());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Удаление невозможно, существуют подчиненные элементы"}));

  for (int n = 1; n <= 3; ++n) {
    SelectHardware(*ZoneNode(n));
    // Each zone delete asks for confirmation; the true answer confirms it. Deleting the last zone
    // of a group also removes that group.
    host.answers = {true};
    ASSERT_TRUE(Delete()) << n;
  }
  EXPECT_EQ(Group(3), nullptr);
  EXPECT_EQ(Group(4), nullptr);
  EXPECT_EQ(db().RoomsNode->Children.size(), 2u);  // only the users

  SelectHardware(*sv3);
  // A false answer keeps the adapter; with true it goes, and the selection falls back to the
  // panel.
  host.answers = {false};
  EXPECT_FALSE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить указанный адаптер?");
  EXPECT_EQ(db().Rs485Node->Children.size(), 1u);
  host.answers = {true};
  EXPECT_TRUE(Delete());
  EXPECT_TRUE(db().Rs485Node->Children.empty());
  EXPECT_EQ(db().Hardware.Selected, db().PanelNode);
  EXPECT_EQ(page, CardPage::PPK);
}

TEST_F(DeleteCommands, LastZoneTakesItsGroupAndTheUsersRights) {
  // One of two zones of group 4: the group stays.
  SelectRooms(*Group(4)->Children.back());
  EXPECT_EQ(page, CardPage::Zone);
  host.answers = {true};
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Удалить шлейф?"}));
  ASSERT_NE(Group(4), nullptr);
  EXPECT_EQ(sv3->Children.size(), 2u);  // gone from the hardware tree too
  // After the delete the selection moves up to the zone's group, which still has zone 2.
  EXPECT_EQ(db().Rooms.Selected, Group(4));

  // The only zone of group 3, from the hardware tree: group 3 goes.
  SelectHardware(*ZoneNode(1));
  host.answers = {true};
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Group(3), nullptr);
  // With its group gone, the selection falls back to the rooms root. Users lose their right to
  // group 3 but keep the one to group 4.
  EXPECT_EQ(db().Rooms.Selected, db().RoomsNode);
  for (const auto& c : db().RoomsNode->Children)
    if (const TUser* u = c->As<TUser>()) {
      EXPECT_EQ(u->Groups[0], nullptr);
      EXPECT_EQ(u->Groups[5], Group(4)->As<TGroup>());
    }
}

TEST_F(DeleteCommands, KeyboardsAndOutputsLeaveNoReferences) {
  Node& pu8 = Device(2, 5);
  TGroup* g4 = Group(4)->As<TGroup>();
  TAdapter* module = db().KeyboardModuleNode->As<TAdapter>();
  // {} sets every slot to null, so only the three slots set below hold keyboards.
  g4->Keyboards = {};
  g4->Keyboards[0] = module;
  g4->Keyboards[1] = pu8.As<TAdapter>();
  g4->Keyboards[2] = sv3->As<TAdapter>();
  SelectHardware(pu8);
  EXPECT_EQ(page, CardPage::Keyboard);
  host.answers = {true};
  // Only the deleted keyboard's slot is cleared; the other two slots keep their adapters.
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить указанную клавиатуру?");
  EXPECT_EQ(g4->Keyboards[0], module);
  EXPECT_EQ(g4->Keyboards[1], nullptr);
  EXPECT_EQ(g4->Keyboards[2], sv3->As<TAdapter>());

  SelectHardware(*sv3);
  Node& relay = AddOutputNode(db(), *sv3, 1);
  TOutput* out = relay.As<TOutput>();
  // The output is referenced from the panel, the adapter, a zone and a group. Deleting it must
  // clear all four references.
  db().Panel()->ReactionTamper = out;
  sv3->As<TAdapter>()->ReactionConnect = out;
  ZoneNode(2)->As<TZone>()->Reaction3 = out;
  g4->ReactionOpen = out;
  ProcessDataBase(db());
  SelectHardware(relay);
  host.answers = {true};
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить управляемый выход?");
  EXPECT_EQ(db().Panel()->ReactionTamper, nullptr);
  EXPECT_EQ(sv3->As<TAdapter>()->ReactionConnect, nullptr);
  EXPECT_EQ(ZoneNode(2)->As<TZone>()->Reaction3, nullptr);
  EXPECT_EQ(g4->ReactionOpen, nullptr);

  // The keyboard module goes and may come back; a zone adapter leaves it alone.
  SelectHardware(*db().KeyboardModuleNode);
  // The keyboard module's card allows delete. After the delete, its group slot is cleared and item
  // 4 can add it again with device type 6.
  EXPECT_TRUE(deleteAllowed);
  host.answers = {true};
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить указанный модуль?");
  EXPECT_EQ(db().KeyboardModuleNode, nullptr);
  EXPECT_EQ(g4->Keyboards[0], nullptr);
  SelectHardware(*db().PanelNode);
  Fill([](NumberDialogs& d) { d.ControllerItem = 4; });
  ASSERT_TRUE(AddModule(db(), host, dialogs));
  ASSERT_NE(db().KeyboardModuleNode, nullptr);
  EXPECT_EQ(db().KeyboardModuleNode->As<TAdapter>()->DeviceType, 6);

  SelectHardware(*db().BaseModuleNode);
  // The base module's card does not allow delete.
  EXPECT_FALSE(deleteAllowed);
}

TEST_F(DeleteCommands, TmInputWithoutGroupAndUsers) {
  Node& reader = Device(8, 9);
  // The TM input is created without a group, so deleting it has no group to update.
  Node& tm = AddIDReaderNode(db(), reader, 1, nullptr);
  ProcessDataBase(db());
  SelectHardware(tm);
  host.answers = {true};
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить ТМ вход?");
  EXPECT_TRUE(reader.Children.empty());

  Node* user2 = db().RoomsNode->Children[1].get();
  SelectRooms(*user2);
  // The page check confirms that the node picked by index has a user card.
  EXPECT_EQ(page, CardPage::User);
  host.answers = {true};
  ASSERT_TRUE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить указанного пользователя?");
  SelectRooms(*db().RoomsNode->Children[0]);
  host.answers = {false};
  // The administrator is asked about separately; the false answer keeps them.
  EXPECT_FALSE(Delete());
  EXPECT_EQ(Messages().back(), "Удалить администратора?");
  EXPECT_EQ(db().UserCount, 1);
  EXPECT_EQ(host.events.back().title, std::string("Внимание"_w));
}

// Each case fills a fresh dialog and validates it under its variant, which defaults to Current. A
// field name is the control the failure must point at, and nullptr means the dialog closes.
TEST(NumberDialogs, ClosingChecks) {
  struct Case {
    NumberDialogKind kind;
    std::function<void(NumberDialogs&)> fill;
    const char* field;  // nullptr: closes
    Variant variant = Variant::Current;
  } cases[] = {
      {NumberDialogKind::Adapter, [](NumberDialogs& d) { d.EditSaNumber.Text = std::string("0"); }, "EditSaNumber"},
      {NumberDialogKind::Adapter, [](NumberDialogs& d) { d.EditSaNumber.Text = std::string("32"); }, "EditSaNumber"},
      {NumberDialogKind::Adapter, [](NumberDialogs& d) { d.EditSaNumber.Text = std::string(""); }, "EditSaNumber"},
      {NumberDialogKind::Adapter, [](NumberDialogs& d) { d.EditSaNumber.Text = std::string("31"); }, nullptr},
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         // Closes: the dialog does not bound the zone number in the current variant. The limit of
         // three zones seen earlier comes from the add command.
         d.EditZoneNumber.Text = std::string("999");
         d.EditZoneGroupNumber.Text = std::string("128");
       },
       nullptr},
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         d.EditZoneNumber.Text = std::string("1");
         d.EditZoneGroupNumber.Text = std::string("129");
       },
       "EditZoneGroupNumber"},
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         // Both fields are bad, and the failure points at the zone number, so that field is
         // checked before the group.
         d.EditZoneNumber.Text = std::string("1x");
         d.EditZoneGroupNumber.Text = std::string("0");
       },
       "EditZoneNumber"},
      {NumberDialogKind::IDReader,
       [](NumberDialogs& d) {
         d.EditIDReaderNumber.Text = std::string("1");
         d.IDReaderGroupCheck = false;
       },
       nullptr},
      {NumberDialogKind::IDReader,
       [](NumberDialogs& d) {
         d.EditIDReaderNumber.Text = std::string("1");
         d.IDReaderGroupCheck = true;
       },
       "EditIDReaderGroupNumber"},
      {NumberDialogKind::SetInput, [](NumberDialogs& d) { d.EditSetInputGroupNumber.Text = std::string("1"); },
       "EditSetInputNumber"},
      {NumberDialogKind::Output, [](NumberDialogs& d) { d.EditOutputNumber.Text = std::string("-1"); },
       "EditOutputNumber"},
      {NumberDialogKind::Group, [](NumberDialogs& d) { d.EditGroupNumber.Text = std::string("128"); }, nullptr},
      {NumberDialogKind::User, [](NumberDialogs& d) { d.EditUserNumber.Text = std::string("0"); }, "EditUserNumber"},
      {NumberDialogKind::Controller, [](NumberDialogs&) {}, nullptr},
      // The legacy program: a zone's number in its group 1..16, the TM
      // input's group checked even when the caller did not ask.
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         // Closes under the current variant; the same entry fails on its number in the group under
         // the legacy variant just below.
         d.EditZoneNumber.Text = std::string("1");
         d.EditZoneGroupNumber.Text = std::string("1");
         d.EditZoneInGroupNumber.Text = std::string("17");
       },
       nullptr},
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         d.EditZoneNumber.Text = std::string("1");
         d.EditZoneGroupNumber.Text = std::string("1");
         d.EditZoneInGroupNumber.Text = std::string("17");
       },
       "EditZoneInGroupNumber", Variant::Legacy},
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         // With both the group and the number in the group bad, the group is reported first.
         d.EditZoneNumber.Text = std::string("1");
         d.EditZoneGroupNumber.Text = std::string("129");
         d.EditZoneInGroupNumber.Text = std::string("17");
       },
       "EditZoneGroupNumber", Variant::Legacy},
      {NumberDialogKind::Zone,
       [](NumberDialogs& d) {
         d.EditZoneNumber.Text = std::string("1");
         d.EditZoneGroupNumber.Text = std::string("1");
         d.EditZoneInGroupNumber.Text = std::string("16");
       },
       nullptr, Variant::Legacy},
      {NumberDialogKind::IDReader,
       [](NumberDialogs& d) {
         d.EditIDReaderNumber.Text = std::string("1");
         d.IDReaderGroupCheck = false;
       },
       "EditIDReaderGroupNumber", Variant::Legacy},
  };
  for (const auto& c : cases) {
    NumberDialogs d;
    c.fill(d);
    auto failure = ValidateNumberDialog(c.kind, d, c.variant);
    // The trace labels any failure below with the expected field, or with "closes".
    SCOPED_TRACE(c.field ? c.field : "closes");
    if (!c.field) {
      EXPECT_FALSE(failure.has_value());
    } else {
      // An ASSERT failure here returns from the test, so the cases after it are not checked.
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->Field, c.field);
    }
  }
  NumberDialogs d;
  d.EditSaNumber.Text = std::string("0");
  // Called without a variant, so the default variant applies. The title is held in CP1251 and is
  // converted before the comparison.
  auto failure = ValidateNumberDialog(NumberDialogKind::Adapter, d);
  EXPECT_EQ(Cp1251ToUtf8(failure->Title), "Ошибка номера адаптера");
}

}  // namespace
}  // namespace velkor
