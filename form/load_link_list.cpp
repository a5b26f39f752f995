#include "form/link_commands.h"
#include "links/list_file.h"
#include "platform/file_access.h"
#include "qt/accel_label.h"
#include "qt/list_box.h"
#include "qt/main_window.h"

#include <QString>

QString countCaption(int n) {
    return QStringLiteral("Ссылок: ") + QString::number(n);
}

void LoadLinkList() {
    if (!limvar::listFileExists()) {
        limvar::createEmptyFile(limvar::kListFileName);
        Form1->Label1->setText({});
        Form1->Label2->setText({});
    }
    Form1->ListBox1->Clear();
    limvar::LoadedLines loaded = limvar::readListFile();
    std::vector<LinkRow> rows;
    rows.reserve(loaded.lines.size());
    long long line = 0;
    for (std::string& bytes : loaded.lines)
        rows.push_back({std::move(bytes), line++});
    Form1->ListBox1->Assign(std::move(rows));
    if (loaded.truncated)
        Form1->Label1->setText(QStringLiteral("Показано не всё!"));
    Form1->Label2->setText(countCaption(Form1->ListBox1->Count()));
}
