/*
 * Tests the picture accessors and the media library's sound store against an empty temporary
 * folder that each test fills by copying files from the generated resources. The fixture points
 * the accessors at that folder through a ResourceFolderScope, and SetUp installs a missing-picture
 * callback that appends each reported batch to reports. The scope's destructor clears the callback
 * and puts the previous folder back. Tests that check reports must run the event loop with
 * processEvents, because batches arrive only after the event that asked.
 */
#include "face/Resources.h"

#include "media/ResourceSounds.h"
#include "tests/gui/ResourceFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Resources = Tarvo::Resources;

namespace {

// The media library's sound store in the folder the pictures are read from, as the program
// hands it over.
QSoundEffect* sound(std::string_view name) {
    // The lookup is keyed by the folder generation as well as the path, and the tests expect any
    // setFolder call, even with the same path, to make a new lookup.
    return Tarvo::Sounds::effect(Resources::folder(), Resources::folderGeneration(), name);
}
void playSound(const std::string& file, std::int64_t volume) {
    // The file name carries the ".wav" extension, unlike the names passed to sound(); the volume
    // is 0 to 100, with larger values capped.
    Tarvo::Sounds::play(Resources::folder(), Resources::folderGeneration(), file, volume);
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this; ResourceFolderScope's destructor sets it back to null when
        // the test ends.
        Resources::setMissingReport([this](const QStringList& names) { reports.push_back(names); });
    }
    void copyGenerated(const char* file) {
        // The copy result is not checked, so a file absent from the generated folder only shows up
        // later as a null accessor.
        QFile::copy(TarvoTest::generatedResources() + '/' + file, dir.path() + '/' + file);
    }

    // dir must be declared before scope, because scope's initializer reads dir.path() and members
    // are built in declaration order.
    QTemporaryDir dir;
    TarvoTest::ResourceFolderScope scope{dir.path()};
    std::vector<QStringList> reports;
};

} // namespace

TEST_F(ResourcesTest, the_folder_defaults_to_resources_beside_the_executable) {
    // An empty folder path makes folder() fall back to "resources" in the application directory.
    Resources::setFolder({});
    EXPECT_EQ(Resources::folder(), QCoreApplication::applicationDirPath() + "/resources");
}

TEST_F(ResourcesTest, every_call_returns_the_same_kept_objects) {
    copyGenerated("d07.png");
    copyGenerated("Click.wav");
    const QImage* first = Resources::d07();
    ASSERT_NE(first, nullptr);
    // Pictures are converted on load to premultiplied ARGB; a display character cell is 80 by 120.
    EXPECT_EQ(first->size(), QSize(80, 120));
    EXPECT_EQ(first->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(Resources::d07(), first);
    // The named accessor and lookup by name share one cache entry, so both return the same
    // pointer.
    EXPECT_EQ(Resources::picture("d07"), first);
    QSoundEffect* click = sound("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(sound("Click"), click);
}

TEST_F(ResourcesTest, a_sound_is_looked_for_once) {
    // This first lookup is remembered as a miss, so copying the file in afterwards does not make
    // the next call find it.
    EXPECT_EQ(sound("Glass"), nullptr);
    copyGenerated("Glass.wav");
    EXPECT_EQ(sound("Glass"), nullptr);
    // A folder change starts over, as a new process would.
    Resources::setFolder(dir.path());
    EXPECT_NE(sound("Glass"), nullptr);
}

TEST_F(ResourcesTest, a_missing_picture_is_looked_for_again_and_kept_once_found) {
    // A missing picture is not remembered as a miss: the next call looks again, and once loaded
    // the image stays cached even after its file is removed.
    EXPECT_EQ(Resources::d07(), nullptr);
    copyGenerated("d07.png");
    const QImage* found = Resources::d07();
    ASSERT_NE(found, nullptr);
    QFile::remove(dir.path() + "/d07.png");
    EXPECT_EQ(Resources::d07(), found);
}

TEST_F(ResourcesTest, missing_pictures_are_reported_once_each_after_the_event) {
    // Three requests with one repeat give one batch in first-request order, KxNxN then DspFrm,
    // posted rather than delivered at once.
    EXPECT_EQ(Resources::KxNxN(), nullptr);
    EXPECT_EQ(Resources::DspFrm(), nullptr);
    EXPECT_EQ(Resources::KxNxN(), nullptr);
    EXPECT_TRUE(reports.empty()) << "no report inside the event that asked";
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (QStringList{"KxNxN", "DspFrm"}));
    EXPECT_EQ(Resources::KxNxN(), nullptr);
    // After delivery the set starts over: KxNxN is not reported again, and the new miss cE forms a
    // second batch of its own.
    EXPECT_EQ(Resources::cE(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], QStringList{"cE"});
}

TEST_F(ResourcesTest, missing_or_unknown_sounds_play_as_silence) {
    // A missing file, an unknown name and an empty name all play nothing, and none of them adds an
    // entry to the sound store or to the picture reports.
    playSound("Click.wav", 50);
    playSound("Nonsense.wav", 50);
    playSound("", 50);
    EXPECT_EQ(sound("Click"), nullptr);
    EXPECT_EQ(Resources::picture("Click"), nullptr); // a sound name is no picture
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.empty());
}

TEST_F(ResourcesTest, a_play_asked_while_loading_is_heard_once_ready) {
    copyGenerated("Click.wav");
    QSoundEffect* click = sound("Click");
    ASSERT_NE(click, nullptr);
    // A fresh effect is still loading, so this play is asked before the sound is ready.
    ASSERT_NE(click->status(), QSoundEffect::Ready) << "the load is asynchronous";
    QSignalSpy playing(click, &QSoundEffect::playingChanged);
    playSound("Click.wav", 100);
    // Waits up to 50 rounds of 100 ms, about 5 seconds, for playback to start.
    for (int i = 0; i < 50 && !click->isPlaying(); ++i) playing.wait(100);
    EXPECT_EQ(click->status(), QSoundEffect::Ready);
    EXPECT_TRUE(click->isPlaying());
}

TEST_F(ResourcesTest, a_play_sets_the_shared_volume_from_0_to_100) {
    copyGenerated("Error.wav");
    // Volume 40 maps to 0.4; at 284, 250 is capped to 1.0.
    playSound("Error.wav", 40);
    ASSERT_NE(sound("Error"), nullptr);
    EXPECT_FLOAT_EQ(sound("Error")->volume(), 0.4f);
    playSound("Error.wav", 250);
    EXPECT_FLOAT_EQ(sound("Error")->volume(), 1.0f);
}
