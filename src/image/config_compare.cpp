/*
 * Compares two workspaces, an old side and a new side, and lists every element that was removed,
 * added or changed, with the changed fields shown as the editor's cards caption them. Each Side
 * flattens its workspace's Hardware and Rooms trees into Items. The Comparer pairs items across
 * the sides in passes: first by class, owner and number, then by a signature of everything except
 * the number, which catches renumbered elements. It then walks the old side's items for removals
 * and field changes, and the new side's unpaired items for additions, and stable-sorts the entries
 * by tree position. ReduceToImage rebuilds a workspace's database by building an image and reading
 * it back.
 */
#include "image/config_compare.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>

#include "image/build_command.h"
#include "image/image_reader.h"
#include "model/captions.h"
#include "model/catalogues.h"
#include "text/format.h"

namespace velkor {

namespace {

// The element classes the comparison tracks. Its value fills the top byte of the MatchByKey key,
// and Run and OrderOf switch on it to choose passes, fields and places.
enum class Cls { Panel, Module, Device, Zone, Output, SetInput, IDReader, Group, User };

// Where an element sits in the order of the trees: the panel, the modules,
// the bus devices (each followed by its zones, outputs and inputs), then the
// users and the groups, whose captions begin with a digit and a letter.
using Order = std::array<int, 4>;

// Module places: the base module, the keyboard module, the third module.
int ModulePlace(const TAdapter& a) {
  // Codes outside the listed cases map to 3 + DeviceType, so they never share a place with the
  // three named places or with each other. For example, DeviceType 5 gives place 8.
  switch (a.DeviceType) {
    case 0: return 0;
    case 1:
    case 6: return 1;
    case 2:
    case 3:
    case 4: return 2;
    default: return 3 + a.DeviceType;
  }
}
// The third module's labels sort before the keyboard module's.
int ModuleRank(int place) { return place == 1 ? 2 : place == 2 ? 1 : place; }

// True only for a bus device (Placement 1) of one of three type codes. CompareDevice uses it to
// choose captions and to skip the power reaction.
bool KeyboardClass(const TAdapter& a) {
  return a.Placement == 1 && (a.DeviceType == 2 || a.DeviceType == 3 || a.DeviceType == 9);
}

// What an edit shows of a stored text: up to its first zero byte (the
// panel's text fields come back from an image padded with zeros).
std::string_view Shown(std::string_view text) { return text.substr(0, text.find('\0')); }

// One element on one side. device indexes the same side's items, while match indexes the other
// side's items. Pair always sets match on both sides together.
struct Item {
  Cls cls = Cls::Panel;
  const Element* element = nullptr;
  // Also -1 when the parent node has no data or has not been indexed before this node.
  int device = -1;  // the item of the device that owns a zone, output or input
  int number = 0;   // module place, net number, number on the device, group or user number
  int match = -1;   // the item of the other side that is the same element
};

// One side: its elements in tree order and each object's item.
struct Side {
  // AddHardware looks up a child's device through index, so a child gets device -1 if its parent
  // node was not added before it in this walk. All hardware items come before any group or user
  // item.
  explicit Side(const Workspace& w) : ws(w), db(w.db) {
    index.reserve(1024);
    // Nodes that are not Owned are skipped inside AddHardware.
    for (const Node* node : NodesInIndexOrder(db.Hardware)) AddHardware(*node);
    for (const Node* node : NodesInIndexOrder(db.Rooms)) {
      if (!node->Owned) continue;  // a zone or input shown under its group
      // Groups and users have no owner, so their device is -1 and only their number keys them.
      if (const TGroup* g = node->As<TGroup>()) Add({Cls::Group, node->Data, -1, g->Number});
      if (const TUser* u = node->As<TUser>()) Add({Cls::User, node->Data, -1, u->Number});
    }
  }

  // Returns -1 for an object this side never indexed.
  int Find(const void* object) const {
    auto it = index.find(object);
    return it == index.end() ? -1 : it->second;
  }
  // std::get throws std::bad_variant_access if the element holds another alternative, so callers
  // choose T from the item's cls.
  template <class T>
  const T& Get(int i) const {
    return std::get<T>(*items[static_cast<std::size_t>(i)].element);
  }

  const Workspace& ws;
  const Database& db;
  std::vector<Item> items;
  // Keyed by the pointer that ElementObject gives. emplace keeps the first index if the same
  // object is added twice.
  std::unordered_map<const void*, int> index;

 private:
  // The new item's index is items.size() taken before push_back, so index and items stay in step.
  void Add(Item item) {
    index.emplace(ElementObject(*item.element), static_cast<int>(items.size()));
    items.push_back(item);
  }
  void AddHardware(const Node& node) {
    if (!node.Owned) return;
    const Element& e = *node.Data;
    // Computed for every node, but only zones, outputs, inputs and readers store it. The panel,
    // modules and devices are added with -1.
    const int device = node.Parent && node.Parent->Data ? Find(ElementObject(*node.Parent->Data)) : -1;
    if (std::holds_alternative<TPPK>(e)) {
      Add({Cls::Panel, &e, -1, 0});
    } else if (const auto* a = std::get_if<TAdapter>(&e)) {
      // Placement 0 makes a module keyed by its place. Any other placement makes a bus device
      // keyed by its net number.
      if (a->Placement == 0)
        Add({Cls::Module, &e, -1, ModulePlace(*a)});
      else
        Add({Cls::Device, &e, -1, a->NetNumber});
    } else if (const auto* z = std::get_if<TZone>(&e)) {
      Add({Cls::Zone, &e, device, z->NumberInAdapter});
    } else if (const auto* o = std::get_if<TOutput>(&e)) {
      Add({Cls::Output, &e, device, o->Number});
    } else if (const auto* s = std::get_if<TSetInput>(&e)) {
      Add({Cls::SetInput, &e, device, s->Number});
    } else if (const auto* r = std::get_if<TIDReader>(&e)) {
      Add({Cls::IDReader, &e, device, r->Number});
    }
  }
};

// A signature: values joined so that no two different lists of values give
// the same text.
class Signature {
 public:
  // Numbers end with a comma and strings carry a length prefix. So "ab","c" gives "2:ab1:c", which
  // differs from "a","bc" giving "1:a2:bc". Likewise 1,23 gives "1,23," while 12,3 gives "12,3,".
  Signature& operator<<(long long v) {
    text_ += std::to_string(v);
    text_ += ',';
    return *this;
  }
  Signature& operator<<(std::string_view s) {
    text_ += std::to_string(s.size());
    text_ += ':';
    text_ += s;
    return *this;
  }
  // Rvalue-qualified: the text is moved out, so a Signature is read once, as std::move(sig).str().
  std::string str() && { return std::move(text_); }

 private:
  std::string text_;
};

// Run fills the items' match fields and appends to out_ without clearing either, so it is meant
// for a single call per Comparer.
class Comparer {
 public:
  // Each Side is built from its workspace here, so both trees are flattened and indexed before
  // Run.
  Comparer(const Workspace& a, const Workspace& b, bool showSecrets) : a_(a), b_(b), showSecrets_(showSecrets) {}

  ConfigComparison Run() {
    // Top-level elements with the same class and number on both sides are the same element.
    MatchByKey({Cls::Panel, Cls::Module, Cls::Device, Cls::Group, Cls::User});
    // Devices whose net number changed are paired next, before their children are matched. A
    // child's key uses its owner's identity, so a renumbered device's zones and outputs can only
    // match once the device itself is paired.
    PairRenumbered(Cls::Device);
    // The children of any device paired so far now match by class, owner identity and number.
    MatchByKey({Cls::Zone, Cls::Output, Cls::SetInput, Cls::IDReader});
    // Order matters. Group and zone signatures hold output identities, so outputs are paired
    // first. Zone, input and reader signatures hold group identities, and user signatures hold
    // group sets, so groups come before them.
    for (Cls cls : {Cls::Output, Cls::Group, Cls::Zone, Cls::SetInput, Cls::IDReader, Cls::User}) PairRenumbered(cls);

    // Old items in tree order: unpaired ones are Removed, paired ones have their fields compared.
    for (int i = 0; i < static_cast<int>(a_.items.size()); ++i) {
      const Item& item = a_.items[static_cast<std::size_t>(i)];
      Begin(false, i);
      if (item.match < 0)
        Push(ConfigDifference::Change::Removed, {}, {}, {}, false);
      else
        CompareFields(i, item.match);
    }
    // Only new items that nothing paired with are reported, as Added.
    for (int j = 0; j < static_cast<int>(b_.items.size()); ++j) {
      if (b_.items[static_cast<std::size_t>(j)].match >= 0) continue;
      Begin(true, j);
      Push(ConfigDifference::Change::Added, {}, {}, {}, false);
    }
    // std::array compares lexicographically. The sort is stable, so entries with equal Order keep
    // their push order: an element's fields in card order, and removed or changed elements before
    // added ones.
    std::stable_sort(out_.begin(), out_.end(), [](const Entry& x, const Entry& y) { return x.order < y.order; });
    ConfigComparison result;
    result.Differences.reserve(out_.size());
    for (Entry& e : out_) result.Differences.push_back(std::move(e.diff));
    return result;
  }

 private:
  // A difference with its sort place, kept until Run strips the places.
  struct Entry {
    Order order;
    ConfigDifference diff;
  };

  const Side& SideOf(bool onB) const { return onB ? b_ : a_; }
  const Item& ItemOf(bool onB, int i) const { return SideOf(onB).items[static_cast<std::size_t>(i)]; }

  // The same number for the same element on both sides: an A item's own
  // index, a B item's partner, and for a B item without one a number no A
  // item has. -1 for none.
  int Identity(bool onB, int i) const {
    // Example: new item 4 paired with old item 7 gives 7. Unpaired new item 4 gives -6. Old
    // indexes are never negative, and -2 - i is at most -2, which leaves -1 for none.
    if (i < 0) return -1;
    if (!onB) return i;
    const int m = b_.items[static_cast<std::size_t>(i)].match;
    return m >= 0 ? m : -2 - i;
  }
  // A null reference and an object the side never indexed both give -1.
  int RefId(bool onB, const void* object) const { return object ? Identity(onB, SideOf(onB).Find(object)) : -1; }

  // Callers pair only items whose match is still -1 on both sides.
  void Pair(int i, int j) {
    a_.items[static_cast<std::size_t>(i)].match = j;
    b_.items[static_cast<std::size_t>(j)].match = i;
  }

  // Elements with the same place on both sides are the same element.
  void MatchByKey(std::initializer_list<Cls> classes) {
    auto wanted = [&](Cls c) { return std::find(classes.begin(), classes.end(), c) != classes.end(); };
    // Class, owner and number in one sortable value; owners of the new side
    // without a partner are below -1.
    auto key = [](Cls cls, int device, int number) {
      // Class in bits 56 and up, device + 2^30 in bits 24 to 54, number masked to its low 24 bits.
      // Adding 2^30 keeps owners of -1 and the negative identities of unpaired new owners
      // nonnegative. Example: Zone (4), device 2, number 5 gives (4<<56)|((2+2^30)<<24)|5.
      return (static_cast<std::uint64_t>(cls) << 56) | (static_cast<std::uint64_t>(device + (1 << 30)) << 24) |
             static_cast<std::uint64_t>(number & 0xFFFFFF);
    };
    // Free old items sorted by key then by index, so items with one key are in old tree order.
    std::vector<std::pair<std::uint64_t, int>> free;
    for (int i = 0; i < static_cast<int>(a_.items.size()); ++i) {
      const Item& it = a_.items[static_cast<std::size_t>(i)];
      if (it.match < 0 && wanted(it.cls)) free.emplace_back(key(it.cls, it.device, it.number), i);
    }
    std::sort(free.begin(), free.end());
    // For each free new item, in new tree order, the first still-free old item with the same key
    // is taken.
    for (int j = 0; j < static_cast<int>(b_.items.size()); ++j) {
      const Item& it = b_.items[static_cast<std::size_t>(j)];
      if (it.match >= 0 || !wanted(it.cls)) continue;
      // An old child's key uses its raw device index, while a new child's key uses its owner's
      // identity. So a child of an unpaired new device, whose identity is -2 or below, never
      // matches an old key.
      const std::uint64_t k = key(it.cls, Identity(true, it.device), it.number);
      // Elements with one key on one side are taken in tree order.
      for (auto at = std::lower_bound(free.begin(), free.end(), std::pair{k, -1}); at != free.end() && at->first == k;
           ++at) {
        // Pairs made earlier in this loop stay in free, so they are skipped here.
        if (a_.items[static_cast<std::size_t>(at->second)].match >= 0) continue;
        Pair(at->second, j);
        break;
      }
    }
  }

  // An element that is on one side only under its number, while the other
  // side has one alike in everything but the number under the same owner, was
  // renumbered.
  void PairRenumbered(Cls cls) {
    // Keyed by owner and signature. Old items use their raw device index, and new items look up by
    // owner identity, which equals that index once the owners are paired. Each queue holds old
    // indexes in tree order.
    std::map<std::pair<int, std::string>, std::deque<int>> free;
    for (int i = 0; i < static_cast<int>(a_.items.size()); ++i) {
      const Item& it = a_.items[static_cast<std::size_t>(i)];
      if (it.match < 0 && it.cls == cls) free[{it.device, SignatureOf(false, i)}].push_back(i);
    }
    // With no free old item of this class, no new signature needs to be computed.
    if (free.empty()) return;
    for (int j = 0; j < static_cast<int>(b_.items.size()); ++j) {
      const Item& it = b_.items[static_cast<std::size_t>(j)];
      if (it.match >= 0 || it.cls != cls) continue;
      // Top-level classes have device -1 on both sides, and Identity(true, -1) is -1, so the
      // owners agree.
      auto found = free.find({Identity(true, it.device), SignatureOf(true, j)});
      if (found == free.end() || found->second.empty()) continue;
      // First in, first out: the k-th matching new item in tree order takes the k-th matching old
      // item.
      Pair(found->second.front(), j);
      found->second.pop_front();
    }
  }

  // Everything of an element but its number, references by identity.
  std::string SignatureOf(bool onB, int i) const {
    const Side& s = SideOf(onB);
    const Item& item = ItemOf(onB, i);
    Signature sig;
    switch (item.cls) {
      // NetNumber is left out, so two devices that differ only in their net number give the same
      // signature.
      case Cls::Device: {
        const auto& d = s.Get<TAdapter>(i);
        // The device's outputs are not matched yet: an output is its device
        // and its number, the device itself standing for its own outputs.
        auto output = [&](const TOutput* o) {
          // An output on this device stands as -3 followed by its number, in place of an owner
          // identity.
          if (o)
            sig << (o->Adapter == &d ? -3 : RefId(onB, o->Adapter)) << o->Number;
          else
            sig << -1;
        };
        sig << d.DeviceType << Shown(d.Location) << d.SerialNumber << d.ZonesControlTime;
        output(d.ReactionPower);
        output(d.ReactionTamper);
        output(d.ReactionConnect);
        break;
      }
      case Cls::Output: {
        const auto& o = s.Get<TOutput>(i);
        // Number is left out, so only a changed output number escapes key matching.
        sig << Shown(o.Name) << Shown(o.Location) << o.ReactionKind << o.ReactionTime << o.ReactionWait << o.Inverse
            << o.AlarmToOpen << o.AlarmToNorma << o.ForGroups << o.ForFire;
        break;
      }
      case Cls::Group: {
        const auto& g = s.Get<TGroup>(i);
        sig << Shown(g.Name) << g.WaitToSet << g.WaitToOpen << Shown(g.RoomNumber) << g.KeyboardAccess << g.AndMode
            << RefId(onB, g.ReactionSet) << RefId(onB, g.ReactionOpen);
        // RefSet sorts and drops duplicates, so a keyboard's slot in the array does not change the
        // signature.
        for (int k : RefSet(onB, g.Keyboards)) sig << k;
        for (int d = 0; d < 7; ++d) sig << Shown(g.GuardFrom[d]) << Shown(g.GuardTo[d]) << g.DayOff[d];
        sig << g.LongGuard << g.GuardLock << g.PartialSet << g.AutoAlarm << Shown(g.LongGuardNote) << g.AlarmDelayMin
            << g.AlarmDelaySec;
        // Groups read from an image differ in little but their members.
        for (const auto& m : Members(onB, &g)) sig << std::get<0>(m) << std::get<1>(m) << std::get<2>(m);
        break;
      }
      case Cls::Zone: {
        const auto& z = s.Get<TZone>(i);
        // NumberInAdapter is left out, but NumberInGroup is kept.
        sig << z.ZoneType << Shown(z.Name) << RefId(onB, z.Group) << z.NumberInGroup << RefId(onB, z.Reaction1)
            << RefId(onB, z.Reaction2) << RefId(onB, z.Reaction3) << RefId(onB, z.Reaction4);
        break;
      }
      case Cls::SetInput: sig << RefId(onB, s.Get<TSetInput>(i).Group); break;
      case Cls::IDReader: sig << RefId(onB, s.Get<TIDReader>(i).Group); break;
      case Cls::User: {
        const auto& u = s.Get<TUser>(i);
        sig << Shown(u.Fio) << Shown(u.Post) << std::string_view(u.PinCode) << std::string_view(u.Identifier);
        for (int g : RefSet(onB, u.Groups)) sig << g;
        break;
      }
      // Panels and modules give an empty signature, but PairRenumbered is never run for them.
      default: break;
    }
    return std::move(sig).str();
  }

  // The identities of a list of references, sorted, without none.
  template <class T, std::size_t N>
  std::vector<int> RefSet(bool onB, const std::array<T*, N>& refs) const {
    // Only null entries are dropped. An object this side never indexed still adds -1.
    std::vector<int> out;
    for (const T* r : refs)
      if (r) out.push_back(RefId(onB, r));
    // Example: identities {5, 2, 5} become {2, 5}, so order and repeats in the array do not count.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // The zones and inputs of a group by where they sit: (kind and number in
  // group, device, number on the device).
  std::vector<std::tuple<int, int, int>> Members(bool onB, const TGroup* g) const {
    // Scans every item on the side. Zones are tagged by their number in the group, inputs by -1
    // and readers by -2, and each member is placed by its device's identity and its own number, so
    // both sides can be compared after sorting.
    const Side& s = SideOf(onB);
    std::vector<std::tuple<int, int, int>> out;
    for (const Item& it : s.items) {
      const TGroup* of = nullptr;
      int tag = 0;
      if (const auto* z = std::get_if<TZone>(it.element)) {
        of = z->Group;
        tag = z->NumberInGroup;
      } else if (const auto* in = std::get_if<TSetInput>(it.element)) {
        of = in->Group;
        tag = -1;
      } else if (const auto* r = std::get_if<TIDReader>(it.element)) {
        of = r->Group;
        tag = -2;
      }
      if (of == g) out.emplace_back(tag, Identity(onB, it.device), it.number);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // ---- the report ----

  Order OrderOf(bool onB, int i) const {
    // The place is the element's tree position, used only to sort the report.
    const Item& it = ItemOf(onB, i);
    // A partner on the old side gives the place.
    if (onB && it.match >= 0) return OrderOf(false, it.match);
    const Side& s = SideOf(onB);
    switch (it.cls) {
      // Panel first, then modules by rank, bus devices by net number, users, and groups.
      case Cls::Panel: return {0, 0, 0, 0};
      case Cls::Module: return {1, ModuleRank(it.number), 0, 0};
      case Cls::Device: return {2, it.number, 0, 0};
      case Cls::User: return {3, it.number, 0, 0};
      case Cls::Group: return {4, it.number, 0, 0};
      default: break;
    }
    // A device's children: numbered captions first, by number, then by kind.
    Order order = it.device >= 0 ? OrderOf(onB, it.device) : Order{5, 0, 0, 0};
    const TAdapter* d = it.device >= 0 ? &s.Get<TAdapter>(it.device) : nullptr;
    int total = 0;
    int kind = 0;
    switch (it.cls) {
      // The comma operator sets both total and kind in one statement.
      case Cls::SetInput: total = d ? d->SetInputsTotal : 0, kind = 0; break;
      case Cls::Output: total = d ? d->OutputsTotal : 0, kind = 1; break;
      case Cls::IDReader: total = d ? d->ReadersTotal : 0, kind = 2; break;
      default: total = d ? d->ZonesTotal : 0, kind = 3; break;
    }
    // With more than one child of its kind on the device, a child sorts by 1 + its number. A sole
    // child gets 257, after any numbered child whose number is below 256.
    order[2] = 1 + (total > 1 ? it.number : 256);
    order[3] = kind;
    return order;
  }

  // Each class passes its own code to FormatElementPath, using the side's own database. Groups and
  // users use their rooms caption instead.
  std::string PathOf(bool onB, int i) const {
    const Side& s = SideOf(onB);
    const Item& it = ItemOf(onB, i);
    const Database& db = s.db;
    auto device = [&]() -> const TAdapter* { return it.device >= 0 ? &s.Get<TAdapter>(it.device) : nullptr; };
    switch (it.cls) {
      case Cls::Panel: return std::string(kPanelCaption);
      case Cls::Module:
      case Cls::Device: return FormatElementPath(db, 0, 4, 0, &s.Get<TAdapter>(i));
      case Cls::Zone: return FormatElementPath(db, 0, 1, it.number, device());
      case Cls::Output: return FormatElementPath(db, 0, 3, it.number, device());
      case Cls::SetInput: return FormatElementPath(db, 0, 5, it.number, device());
      case Cls::IDReader: return FormatElementPath(db, 0, 7, it.number, device());
      case Cls::Group:
      case Cls::User: return RoomsCaption(*it.element);
    }
    // Reached only for a cls value outside the enumerators.
    return {};
  }

  // The element whose differences follow; its place and path are looked up
  // at its first difference.
  void Begin(bool onB, int i) {
    // Place and path are computed lazily, so an element with no differences never calls OrderOf or
    // PathOf.
    currentOnB_ = onB;
    current_ = i;
    pathKnown_ = false;
  }

  // Every entry of one element shares the order_ and path_ computed at its first Push.
  void Push(ConfigDifference::Change change, std::string_view field, std::string old, std::string now, bool text) {
    if (!pathKnown_) {
      order_ = OrderOf(currentOnB_, current_);
      path_ = PathOf(currentOnB_, current_);
      pathKnown_ = true;
    }
    out_.push_back({order_, {change, path_, std::string(field), std::move(old), std::move(now), text}});
  }
  void Changed(std::string_view field, std::string old, std::string now, bool text = false) {
    Push(ConfigDifference::Change::Changed, field, std::move(old), std::move(now), text);
  }

  // ---- fields by kind ----

  void Text(std::string_view field, std::string_view a, std::string_view b) {
    // Compares only up to the first zero byte, so "ab\0\0" and "ab" are equal.
    if (Shown(a) != Shown(b)) Changed(field, std::string(Shown(a)), std::string(Shown(b)), true);
  }
  // A secret read from an image is padded with zeros as a text is.
  void Secret(std::string_view field, std::string_view a, std::string_view b) {
    a = Shown(a);
    b = Shown(b);
    if (a == b) return;
    // With showSecrets_ set, both values show in full and are flagged as text.
    if (showSecrets_) return Changed(field, std::string(a), std::string(b), true);
    // Without showSecrets_, a non-empty value shows as kMaskedSecret and an empty one as empty. So
    // "1234" against "5678" shows the same mask twice, and only the fact of a change shows.
    auto masked = [](std::string_view s) { return std::string(s.empty() ? std::string_view() : kMaskedSecret); };
    Changed(field, masked(a), masked(b));
  }
  void Number(std::string_view field, long long a, long long b) {
    if (a != b) Changed(field, std::to_string(a), std::to_string(b));
  }
  // Only zero against non-zero counts: 1 against 2 reports nothing.
  void Check(std::string_view field, int a, int b) {
    if ((a != 0) != (b != 0)) Changed(field, YesNo(a != 0), YesNo(b != 0));
  }
  static std::string YesNo(bool on) { return std::string(on ? "да"_w : "нет"_w); }
  // A stored code shown by its label; rows that look alike also show the code.
  template <class LabelA, class LabelB>
  void Label(std::string_view field, int a, int b, LabelA labelA, LabelB labelB) {
    // The label callables run only when the codes differ.
    if (a == b) return;
    std::string la = labelA();
    std::string lb = labelB();
    // Equal labels get their codes appended, so "X" and "X" become "X (3)" and "X (5)".
    if (la == lb) {
      la += " (" + std::to_string(a) + ")";
      lb += " (" + std::to_string(b) + ")";
    }
    Changed(field, std::move(la), std::move(lb));
  }
  static std::string CatalogueText(const std::vector<std::string_view>& list, int row) {
    std::string_view label = CatalogueLabel(list, row);
    // A row with no label shows as its number.
    return label.empty() ? std::to_string(row) : std::string(label);
  }
  void Reaction(std::string_view field, const TOutput* a, const TOutput* b) {
    // Equal when both are null, or when the new output is the old output's partner. Each side's
    // text is formatted with its own database.
    if (RefId(false, a) == RefId(true, b)) return;
    Changed(field, OutputText(a_, a), OutputText(b_, b));
  }
  static std::string OutputText(const Side& s, const TOutput* o) {
    return o ? FormatElementPath(s.db, 0, 3, o->Number, o->Adapter) : std::string(kNoReaction);
  }
  void GroupRef(std::string_view field, const TGroup* a, const TGroup* b, std::string_view none) {
    if (RefId(false, a) == RefId(true, b)) return;
    // A null group shows the caller's none text.
    auto text = [&](const TGroup* g) { return g ? std::string("Группа "_w) + Fmt3(g->Number) : std::string(none); };
    Changed(field, text(a), text(b));
  }
  // A check list: one line per item ticked on one side only, named by the
  // list and the item.
  template <class T, std::size_t N>
  void CheckList(std::string_view list, const std::array<T*, N>& a, const std::array<T*, N>& b,
                 std::string (Comparer::*itemText)(const Side&, const T*) const) {
    // If the two identity sets are equal, nothing is reported.
    const std::vector<int> ia = RefSet(false, a);
    const std::vector<int> ib = RefSet(true, b);
    if (ia == ib) return;
    std::vector<std::pair<std::string, bool>> lines;  // item, ticked on the new side
    auto add = [&](const Side& s, bool onB, const std::array<T*, N>& refs, const std::vector<int>& other) {
      std::vector<const T*> seen;
      for (const T* r : refs) {
        // seen skips a pointer repeated within one array, so each item gives at most one line.
        if (!r || std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
        seen.push_back(r);
        // other is sorted and unique from RefSet, so binary_search is valid.
        if (!std::binary_search(other.begin(), other.end(), RefId(onB, r)))
          lines.emplace_back((this->*itemText)(s, r), onB);
      }
    };
    add(a_, false, a, ib);
    add(b_, true, b, ia);
    // Lines are ordered by item text. For the same text, an old-only line (false) comes before a
    // new-only line (true).
    std::stable_sort(lines.begin(), lines.end());
    // An item ticked only on the old side shows yes then no, and the reverse for the new side.
    for (auto& [item, ticked] : lines) Changed(std::string(list) + ": " + item, YesNo(!ticked), YesNo(ticked));
  }
  std::string GroupText(const Side&, const TGroup* g) const { return std::string("Группа "_w) + Fmt3(g->Number); }
  std::string KeyboardText(const Side& s, const TAdapter* k) const { return FormatElementPath(s.db, 0, 4, 0, k); }

  // ---- fields by class, in the order of the cards ----

  void CompareFields(int i, int j) {
    // Both key matching and signature matching pair only items of one class, so the new item holds
    // the same alternative as the old one.
    switch (a_.items[static_cast<std::size_t>(i)].cls) {
      case Cls::Panel: return ComparePanel(a_.Get<TPPK>(i), b_.Get<TPPK>(j));
      case Cls::Module: return CompareModule(a_.Get<TAdapter>(i), b_.Get<TAdapter>(j));
      case Cls::Device: return CompareDevice(a_.Get<TAdapter>(i), b_.Get<TAdapter>(j));
      case Cls::Zone: return CompareZone(a_.Get<TZone>(i), b_.Get<TZone>(j));
      case Cls::Output: return CompareOutput(a_.Get<TOutput>(i), b_.Get<TOutput>(j));
      case Cls::SetInput: return CompareInput(a_.Get<TSetInput>(i), b_.Get<TSetInput>(j), false);
      case Cls::IDReader: return CompareInput(a_.Get<TIDReader>(i), b_.Get<TIDReader>(j), true);
      case Cls::Group: return CompareGroup(a_.Get<TGroup>(i), b_.Get<TGroup>(j));
      case Cls::User: return CompareUser(a_.Get<TUser>(i), b_.Get<TUser>(j));
    }
  }

  // Looks in the list in force for this side, then in the full list, and falls back to the code as
  // a number.
  std::string ProtocolText(const Side& s, int code) const {
    const Catalogues& cat = CataloguesFor(s.ws.variant);
    const auto& inForce = s.ws.ProtectionEnabled ? cat.ProtocolsReduced : cat.ProtocolsFull;
    for (const auto* list : {&inForce, &cat.ProtocolsFull})
      if (int row = ProtocolRowOf(*list, static_cast<std::uint8_t>(code)); row >= 0)
        return std::string((*list)[static_cast<std::size_t>(row)].Label);
    return std::to_string(code);
  }

  void ComparePanel(const TPPK& a, const TPPK& b) {
    const Catalogues& ca = CataloguesFor(a_.ws.variant);
    const Catalogues& cb = CataloguesFor(b_.ws.variant);
    // The legacy card names some of the panel's fields its own way.
    const bool legacy = a_.ws.variant == Variant::Legacy;
    Text("Название ППК"_w, a.Name, b.Name);
    Label(
        legacy ? "Протокол связи ППК"_w : "Протокол связи"_w, a.Protocol, b.Protocol,
        [&] { return ProtocolText(a_, a.Protocol); }, [&] { return ProtocolText(b_, b.Protocol); });
    Number("Номер ППК в базе данных"_w, a.PcoDbNumber, b.PcoDbNumber);
    Number("Сетевой номер ППК"_w, a.NetNumber, b.NetNumber);
    Text(legacy ? "Моб. номер ПЦН"_w : "Номер ПЦО"_w, a.PcnMobileNumber, b.PcnMobileNumber);
    Text(legacy ? "Номер радио-СРП"_w : "Адрес ПЦО (Радио СРП)"_w, a.SrpNumber, b.SrpNumber);
    Text("Номер центра SMS"_w, a.SmsCenterNumber, b.SmsCenterNumber);
    Secret("PIN код карточки"_w, a.CardPinCode, b.CardPinCode);
    Text(legacy ? "Адрес ПЦО"_w : "Адрес ПЦО (Радиоканал)"_w, a.RadioAddressPco, b.RadioAddressPco);
    Text("Адрес ППК"_w, a.RadioAddressPpk, b.RadioAddressPpk);
    Label(
        "Контроль канала"_w, a.ControlCanalTime, b.ControlCanalTime,
        [&] { return CatalogueText(ca.ControlCanal, a.ControlCanalTime); },
        [&] { return CatalogueText(cb.ControlCanal, b.ControlCanalTime); });
    // Four routes, each made of addresses 2k and 2k+1, shown as "from --> to". A route with both
    // ends empty shows as empty. The captions are numbered 1 to 4.
    for (std::size_t k = 0; k < 4; ++k) {
      auto route = [&](const TPPK& p) {
        std::string_view from = Shown(p.RetranslationAddress[2 * k]);
        std::string_view to = Shown(p.RetranslationAddress[2 * k + 1]);
        return from.empty() && to.empty() ? std::string() : std::string(from) + " --> " + std::string(to);
      };
      std::string ra = route(a);
      std::string rb = route(b);
      if (ra != rb) Changed(std::string("Адреса маршрутов телеграмм "_w) + std::to_string(k + 1), ra, rb);
    }
    Number("Число итераций контроля связи с ПЦО"_w, a.ConnectReasons, b.ConnectReasons);
    Number("Время ожидания ответа от ПЦО на рестарт (в секундах)"_w, a.ConnectTimeOut, b.ConnectTimeOut);
    Number("Время ожидания радиоканала"_w, a.RadioWaitTime, b.RadioWaitTime);
    Number("Номер радиосети"_w, a.RadioNetNumber, b.RadioNetNumber);
    Reaction("Взлом"_w, a.ReactionTamper, b.ReactionTamper);
    Reaction("Авария питания"_w, a.ReactionPower, b.ReactionPower);
    Reaction("Отключение 220В"_w, a.Reaction220V, b.Reaction220V);
    Reaction("Ввод PIN-кода \"по принуждению\""_w, a.ReactionCapture, b.ReactionCapture);
  }

  void CompareModule(const TAdapter& a, const TAdapter& b) {
    const bool baseA = a.DeviceType == 0;
    const bool baseB = b.DeviceType == 0;
    // The base module's 8 or 16 zones are its two radio buttons.
    if (a.DeviceType != b.DeviceType || (baseA && baseB && (a.ZonesTotal > 8) != (b.ZonesTotal > 8)))
      Changed("Модуль"_w, FormatElementPath(a_.db, 1, 4, 0, &a), FormatElementPath(b_.db, 1, 4, 0, &b));
    Text("Место установки"_w, a.Location, b.Location);
    // The zone reaction time is compared only when both modules have zones.
    if (a.ZonesTotal > 0 && b.ZonesTotal > 0) ZoneReactionTime(a, b);
    // The filter flag shares the byte; the module card's check box holds it.
    // The legacy card has no such box.
    if (a.DeviceType == 4 && b.DeviceType == 4 && a_.ws.variant != Variant::Legacy)
      Check("Фильтрация извещений снятых групп"_w, a_.ws.BitCheckBoxController, b_.ws.BitCheckBoxController);
  }

  void ZoneReactionTime(const TAdapter& a, const TAdapter& b) {
    Label(
        "Время реакции шлейфов"_w, a.ZonesControlTime, b.ZonesControlTime,
        [&] { return CatalogueText(CataloguesFor(a_.ws.variant).ZoneReactionTimes, a.ZonesControlTime); },
        [&] { return CatalogueText(CataloguesFor(b_.ws.variant).ZoneReactionTimes, b.ZonesControlTime); });
  }

  void CompareDevice(const TAdapter& a, const TAdapter& b) {
    // The keyboard captions follow the old device's class.
    const bool keyboard = KeyboardClass(a);
    Number(keyboard ? "Номер клавиатуры в сети"_w : "Номер адаптера в сети"_w, a.NetNumber, b.NetNumber);
    Label(
        keyboard ? "Клавиатура"_w : "Адаптер"_w, a.DeviceType, b.DeviceType,
        [&] { return std::string(AdapterLabel(a_.ws.variant, a)); },
        [&] { return std::string(AdapterLabel(b_.ws.variant, b)); });
    Text("Место установки"_w, a.Location, b.Location);
    if (a.ZonesTotal > 0 && b.ZonesTotal > 0) ZoneReactionTime(a, b);
    if (a.SerialNumber != b.SerialNumber)
      Changed("Серийный номер микроконтроллера"_w, SerialText(a.SerialNumber), SerialText(b.SerialNumber));
    // Keyboards are not offered the power reaction.
    if (!keyboard || !KeyboardClass(b)) Reaction("Авария питания"_w, a.ReactionPower, b.ReactionPower);
    Reaction(keyboard ? "Взлом клавиатуры"_w : "Взлом адаптера"_w, a.ReactionTamper, b.ReactionTamper);
    Reaction("Отсутствие связи"_w, a.ReactionConnect, b.ReactionConnect);
  }
  // Shows the high 16 bits, then the low 16 bits, each through Fmt5.
  static std::string SerialText(dword serial) { return Fmt5(serial >> 16) + "--" + Fmt5(serial & 0xFFFF); }

  static std::string_view NumberCaption(const TAdapter* owner, std::string_view inModule, std::string_view inAdapter) {
    // A null owner takes the adapter caption.
    return owner && owner->Placement == 0 ? inModule : inAdapter;
  }

  void CompareZone(const TZone& a, const TZone& b) {
    const Catalogues& ca = CataloguesFor(a_.ws.variant);
    const Catalogues& cb = CataloguesFor(b_.ws.variant);
    Number(NumberCaption(a.Adapter, "Номер шлейфа в модуле"_w, "Номер шлейфа в адаптере"_w), a.NumberInAdapter,
           b.NumberInAdapter);
    Number("Номер шлейфа в группе и индикатора на клавиатуре"_w, a.NumberInGroup, b.NumberInGroup);
    GroupRef("Группа"_w, a.Group, b.Group, {});
    // Types are stored one above their catalogue row: type 1 is row 0.
    Label(
        "Тип шлейфа"_w, a.ZoneType, b.ZoneType, [&] { return CatalogueText(ca.ZoneTypes, a.ZoneType - 1); },
        [&] { return CatalogueText(cb.ZoneTypes, b.ZoneType - 1); });
    Text("Объект блокировки"_w, a.Name, b.Name);
    Reaction("Реакция I"_w, a.Reaction1, b.Reaction1);
    Reaction("Реакция II"_w, a.Reaction2, b.Reaction2);
    Reaction("Реакция III"_w, a.Reaction3, b.Reaction3);
    Reaction("Реакция IV"_w, a.Reaction4, b.Reaction4);
  }

  void CompareOutput(const TOutput& a, const TOutput& b) {
    const Catalogues& ca = CataloguesFor(a_.ws.variant);
    const Catalogues& cb = CataloguesFor(b_.ws.variant);
    Number(NumberCaption(a.Adapter, "Номер выхода в модуле"_w, "Номер выхода в адаптере"_w), a.Number, b.Number);
    Text("Объект коммутации"_w, a.Name, b.Name);
    Text("Место установки объекта коммутации"_w, a.Location, b.Location);
    Label(
        "Вид реакции"_w, a.ReactionKind, b.ReactionKind,
        [&] { return CatalogueText(ca.ReactionKinds, a.ReactionKind); },
        [&] { return CatalogueText(cb.ReactionKinds, b.ReactionKind); });
    Number("Задержка перед включением"_w, a.ReactionWait, b.ReactionWait);
    auto minutes = [](const Catalogues& c, int time) {
      // Time 0 shows the no word. Any other time shows row time-1 followed by the minutes word.
      return time == 0 ? YesNo(false) : CatalogueText(c.ReactionTimes, time - 1) + std::string(" минут"_w);
    };
    Label(
        "Задать время реакции"_w, a.ReactionTime, b.ReactionTime, [&] { return minutes(ca, a.ReactionTime); },
        [&] { return minutes(cb, b.ReactionTime); });
    Check("Инверсия работы выхода"_w, a.Inverse, b.Inverse);
    // The caption follows the old output's ForGroups.
    Check(a.ForGroups ? "Реакция до обратного изменения статуса групп"_w : "Реакция до снятия"_w, a.AlarmToOpen,
          b.AlarmToOpen);
    Check("Реакция до восстановления в норму"_w, a.AlarmToNorma, b.AlarmToNorma);
    Check("Изменение статуса групп"_w, a.ForGroups, b.ForGroups);
    Check("Сброс пожарных извещателей"_w, a.ForFire, b.ForFire);
  }

  void CompareInput(const TInputBase& a, const TInputBase& b, bool tm) {
    Number(tm ? NumberCaption(a.Adapter, "Номер ТМ входа в модуле"_w, "Номер ТМ входа в адаптере"_w)
              : NumberCaption(a.Adapter, "Номер входа в модуле"_w, "Номер входа в адаптере"_w),
           a.Number, b.Number);
    if (tm)
      GroupRef("TM вход пренадлежит группе"_w, a.Group, b.Group, kCommonGroup);
    else
      GroupRef("Устройство SET пренадлежит группе"_w, a.Group, b.Group, {});
  }

  // The wording also depends on SetInputsCount, but the Label call reports only when AndMode
  // differs.
  static std::string ArmingText(const TGroup& g) {
    if (g.SetInputsCount > 0)
      return std::string(g.AndMode ? "Устройство SET  И  ТМ считыватель"_w : "устройство SET  ИЛИ  ТМ считыватель"_w);
    return std::string(g.AndMode ? "Клавиатура  И  ТМ считыватель"_w : "Клавиатура  ИЛИ  ТМ считыватель"_w);
  }

  void CompareGroup(const TGroup& a, const TGroup& b) {
    static constexpr std::array<std::string_view, 7> kDays = {"Понедельник"_w, "Вторник"_w, "Среда"_w,      "Четверг"_w,
                                                              "Пятница"_w,     "Суббота"_w, "Воскресение"_w};
    Number("Номер группы"_w, a.Number, b.Number);
    Text("Номер помещения"_w, a.RoomNumber, b.RoomNumber);
    Text("Помещение"_w, a.Name, b.Name);
    Check("Разрешить взятие/снятие с клавиатуры"_w, a.KeyboardAccess, b.KeyboardAccess);
    Label(
        "Взятие / снятие"_w, a.AndMode, b.AndMode, [&] { return ArmingText(a); }, [&] { return ArmingText(b); });
    Number("Задержка на вход"_w, a.WaitToSet, b.WaitToSet);
    Number("Задержка на выход"_w, a.WaitToOpen, b.WaitToOpen);
    Reaction("Реакция на взятие"_w, a.ReactionSet, b.ReactionSet);
    Reaction("Реакция на снятие"_w, a.ReactionOpen, b.ReactionOpen);
    CheckList("Список кодовых клавиатур, работающих с группой"_w, a.Keyboards, b.Keyboards, &Comparer::KeyboardText);
    for (std::size_t d = 0; d < kDays.size(); ++d) {
      // A day off shows neither time.
      const bool offA = a.DayOff[d] != 0;
      const bool offB = b.DayOff[d] != 0;
      // A day is skipped when it is off on both sides, or on for both with equal times. A day off
      // shows neither time.
      if (offA == offB &&
          (offA || (Shown(a.GuardFrom[d]) == Shown(b.GuardFrom[d]) && Shown(a.GuardTo[d]) == Shown(b.GuardTo[d]))))
        continue;
      auto day = [&](const TGroup& g) {
        if (g.DayOff[d]) return std::string("выходной"_w);
        return std::string(Shown(g.GuardFrom[d])) + std::string(" – "_w) + std::string(Shown(g.GuardTo[d]));
      };
      Changed(kDays[d], day(a), day(b));
    }
    Check("Долговременная охрана"_w, a.LongGuard, b.LongGuard);
    Check("Запрещение охраны"_w, a.GuardLock, b.GuardLock);
    Check("Разрешить частичное взятие"_w, a.PartialSet, b.PartialSet);
    Check("Авто-передача тревог"_w, a.AutoAlarm, b.AutoAlarm);
    Text("Примечание по долговременной охране"_w, a.LongGuardNote, b.LongGuardNote);
    // Minutes and seconds are reported together as one field.
    if (a.AlarmDelayMin != b.AlarmDelayMin || a.AlarmDelaySec != b.AlarmDelaySec) {
      auto delay = [](const TGroup& g) {
        return std::to_string(g.AlarmDelayMin) + std::string(" мин "_w) + std::to_string(g.AlarmDelaySec) +
               std::string(" сек"_w);
      };
      Changed("Время перевода сработок в тревоги"_w, delay(a), delay(b));
    }
  }

  void CompareUser(const TUser& a, const TUser& b) {
    Number("Номер пользователя"_w, a.Number, b.Number);
    Text("Фамилия, имя, отчество пользователя"_w, a.Fio, b.Fio);
    Text("Должность пользователя"_w, a.Post, b.Post);
    CheckList("Право доступа к группе"_w, a.Groups, b.Groups, &Comparer::GroupText);
    Secret("PIN - код"_w, a.PinCode, b.PinCode);
    // The caption follows the old side's variant.
    Secret(a_.ws.variant == Variant::Legacy ? "Идентификатор"_w : "Идентификатор TM / RFID"_w, a.Identifier,
           b.Identifier);
  }

  Side a_;
  Side b_;
  bool showSecrets_;
  // Kept in push order until Run sorts it.
  std::vector<Entry> out_;
  // The element being compared. Push reads these fields to label its entries.
  bool currentOnB_ = false;
  int current_ = 0;
  bool pathKnown_ = false;
  Order order_{};
  std::string path_;
};

}  // namespace

// a is the old side and b the new side. ShowSecrets decides whether PINs, identifiers and the card
// PIN are shown or masked.
ConfigComparison CompareConfigurations(const Workspace& a, const Workspace& b, bool ShowSecrets) {
  return Comparer(a, b, ShowSecrets).Run();
}

// Returns false if the build fails, without touching DBReadArray. Otherwise returns what reloading
// the database from the rebuilt image returns.
bool ReduceToImage(Workspace& ws, Host& host, bool FullConvert) {
  BuildSettings settings = SettingsFromEditor(ws);
  settings.FullConvert = FullConvert;
  // No export is asked for, so no file is written and the stamp is unused.
  if (!BuildImageWithExports(ws, host, settings, ListingStamp{}, ExportFileNames{})) return false;
  // Both arrays must hold at least kRomSize bytes, since copy_n does not check their sizes.
  std::copy_n(ws.DBStoreArray.begin(), kRomSize, ws.DBReadArray.begin());
  return LoadDatabaseFromReadArray(ws, host);
}

}  // namespace velkor
