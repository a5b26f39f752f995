// The window's start over a list file that only Linux can make unreadable
// for its owner (mode 0).
#include "tests/form/form_fixture.h"
#include "tests/support/file_permissions.h"

#include <sys/stat.h>

using ::testing::ElementsAre;

TEST_F(FormTest, AnUnreadableListFileAtStartIsReportedAndTheWindowOpensEmpty) {
    writeBytes("Murvik.txt", "a\r\n");
    chmod("Murvik.txt", 0);
    {
        ObeyFilePermissions asAUser;
        startForm();
    }
    EXPECT_THAT(errors(), ElementsAre("File access denied."));
    EXPECT_EQ(form().get<ListBox1>().Count(), 0);
    EXPECT_EQ(label2(), "");
    EXPECT_FALSE(windowClosed());
}
