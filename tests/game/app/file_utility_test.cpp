/*
 * Runs FileUtility::createDirectory against the real file system: the mode of a new folder, a
 * repeated call, missing parents and a plain file in the way. Each test gets its own temporary
 * folder, whose path SetUp puts in root and TearDown removes with its contents.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Classes/app/FileUtility.h"

namespace {

class FileUtilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/firecrew-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
};

TEST_F(FileUtilityTest, PhotoFolderGetsTheUsersUmaskNotWorldWrite) {
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test. 0777 without the bits of 022 is 0755.
    mode_t old = umask(022);
    std::string dir = root + "/Marovine";
    bool made = FileUtility::createDirectory(dir);
    umask(old);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(FileUtilityTest, ExistingFolderIsFineMissingParentsAreMadeAFileInTheWayIsNot) {
    std::string dir = root + "/Marovine";
    ASSERT_TRUE(FileUtility::createDirectory(dir));
    EXPECT_TRUE(FileUtility::createDirectory(dir));

    std::string file = root + "/taken";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(FileUtility::createDirectory(file));
    EXPECT_FALSE(FileUtility::createDirectory(file + "/below"));
    EXPECT_TRUE(FileUtility::createDirectory(root + "/missing/parent"));
}

}  // namespace
