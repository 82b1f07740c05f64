#include <gtest/gtest.h>

#include "example_databases.h"
#include "files/dcf.h"
#include "host/scripted_host.h"
#include "image/builder.h"
#include "image/image_reader.h"
#include "layout/byte_labels.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

// Builds the workspace's database as the editor would, answering Yes to the
// builder's questions.
bool Build(Workspace& ws, ScriptedHost& host) {
  ProcessDataBase(ws.db);
  host.answers.assign(64, true);
  const ListingStamp stamp{"date", "time", "version", "3.20"};
  BuiltImage out;
  if (!DBConvertToPPK(ws.db, host, SettingsFromEditor(ws), stamp, out)) return false;
  ws.DBStoreArray = out.Image;
  return true;
}

std::string Messages(const ScriptedHost& host) {
  std::string out;
  for (const auto& m : host.messages()) out += Cp1251ToUtf8(m.text) + "\n";
  return out;
}

// The image read back from a built image builds to the same bytes: nothing
// the panel holds is lost or changed by the reader. Each example in the
// program it was made for (examples.up_to_date keeps the list and the
// folder the same).
TEST(ImageRoundTrip, ExamplesBuildReadBuildToTheSameImage) {
  for (const auto& example : examples::ExampleDatabases()) {
    SCOPED_TRACE(example.fileName);
    const std::string path = std::string(VELKOR_EXAMPLES_DIR) + "/" + example.fileName;
    Workspace ws(example.variant);
    ScriptedHost host;
    ASSERT_TRUE(DBConvertFromFile(ws.db, host, path, ws.BitCheckBoxController)) << Messages(host);
    ASSERT_TRUE(Build(ws, host)) << Messages(host);
    const ImageArray built = ws.DBStoreArray;

    ws.DBReadArray = built;
    ASSERT_TRUE(LoadDatabaseFromReadArray(ws, host)) << Messages(host);
    ws.DBStoreArray.fill(0);
    ASSERT_TRUE(Build(ws, host)) << Messages(host);

    int differing = 0;
    for (std::size_t at = 0; at < kRomSize; ++at) {
      if (built[at] == ws.DBStoreArray[at]) continue;
      if (++differing <= 20)
        ADD_FAILURE() << at << " " << ImageByteLabel(ws.variant, static_cast<int>(at)) << ": " << int{built[at]}
                      << " became " << int{ws.DBStoreArray[at]};
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace velkor
