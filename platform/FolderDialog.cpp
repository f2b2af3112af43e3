#include "platform/FolderDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"

namespace {

std::function<std::string(const TBrowseInfo& Info)> dialogHandler;

std::string WithoutTrailingSlash(std::string Path)
{
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

// The entry of Folder whose decoded name is Name. Qt decodes names that are not UTF-8 with
// replacement characters, so encoding them back gives other bytes; the folder's own listing
// finds the bytes that decode to the same text ("" when none does).
std::string EntryDecodingTo(const std::string& Folder, const QString& Name)
{
    std::string Found;
    if (DIR* Dir = ::opendir(Folder.c_str())) {
        while (const dirent* Entry = ::readdir(Dir)) {
            const std::string Bytes = Entry->d_name;
            if (QFile::decodeName(QByteArray::fromStdString(Bytes)) == Name && (Found.empty() || Bytes < Found))
                Found = Bytes;
        }
        ::closedir(Dir);
    }
    return Found;
}

// The file-system path (bytes) for a path as Qt shows it: "~" stands for the home folder,
// "." and ".." are taken away; a relative path names nothing ("").
std::string PathFromText(QString Text)
{
    Text = Text.trimmed();
    if (Text == "~" || Text.startsWith("~/"))
        Text = QDir::homePath() + Text.mid(1);
    if (!Text.startsWith('/'))
        return {};
    Text = QDir::cleanPath(Text);
    const std::string Exact = QFile::encodeName(Text).toStdString();
    struct stat Info {};
    if (::lstat(Exact.c_str(), &Info) == 0)
        return Exact;
    std::string Path;
    for (const QString& Part : Text.split('/', Qt::SkipEmptyParts)) {
        const std::string Folder = Path.empty() ? "/" : Path;
        std::string Bytes = QFile::encodeName(Part).toStdString();
        if (::lstat((Path + "/" + Bytes).c_str(), &Info) != 0) {
            const std::string Decoded = EntryDecodingTo(Folder, Part);
            if (!Decoded.empty())
                Bytes = Decoded;
        }
        Path += "/" + Bytes;
    }
    return Path.empty() ? "/" : Path;
}

QString TextFromPath(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }

} // namespace

// The chooser: a tree of the folders from "/" down and a path field. The path field holds the
// choice; picking a folder in the tree writes its path there, and OK (or Enter) takes the path
// when it names a folder. It is built on QFileSystemModel, which only reads: the widget file
// dialog would record its history in the user's configuration.
class TFolderDialog : public QDialog {
public:
    TFolderDialog(const TBrowseInfo& Info, QWidget* Owner);

    // Selects Path (bytes) in the tree and the path field.
    void SelectFolder(const std::string& Path);
    // The chosen folder's path, "" when the path field names no folder.
    std::string Choice() const;

protected:
    void showEvent(QShowEvent* E) override;

private:
    void TreeCurrentChanged(const QModelIndex& Index);
    void UpdateOk();
    void MakeNewFolder();

    TBrowseInfo info_;
    bool initialized_ = false;
    bool selecting_ = false;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLineEdit* path_;
    QPushButton* ok_;
    // The exact bytes behind the path field's text while the text is the one the selection put
    // there: a name that is not UTF-8 shows with replacement characters, and the bytes stay exact.
    std::string exactPath_;
    QString exactText_;
};

TFolderDialog::TFolderDialog(const TBrowseInfo& Info, QWidget* Owner) : QDialog(Owner), info_(Info)
{
    setWindowTitle(QString::fromStdString(Info.Title));
    resize(420, 460);

    model_ = new QFileSystemModel(this);
    // Folders only; hidden folders stay out of the tree but can be typed in the path field.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    const bool AllowNewFolder = (Info.Flags & BIF_NONEWFOLDERBUTTON) == 0;
    model_->setReadOnly(!AllowNewFolder);
    model_->setRootPath("/");

    tree_ = new QTreeView(this);
    tree_->setObjectName("tree");
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int Column = 1; Column < model_->columnCount(); ++Column)
        tree_->hideColumn(Column);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    const QModelIndex Home = model_->index(QDir::homePath());
    if (Home.isValid()) {
        tree_->expand(Home);
        tree_->scrollTo(Home, QAbstractItemView::PositionAtTop);
    }

    path_ = new QLineEdit(this);
    path_->setObjectName("path");
    path_->setPlaceholderText("Folder");

    auto* Buttons = new QDialogButtonBox(this);
    if (AllowNewFolder) {
        auto* NewFolder = Buttons->addButton("&New folder", QDialogButtonBox::ActionRole);
        NewFolder->setObjectName("newFolder");
        NewFolder->setAutoDefault(false);
        connect(NewFolder, &QPushButton::clicked, this, [this] { Guarded([this] { MakeNewFolder(); }); });
    }
    ok_ = Buttons->addButton(QDialogButtonBox::Ok);
    ok_->setObjectName("ok");
    ok_->setDefault(true);
    QPushButton* Cancel = Buttons->addButton(QDialogButtonBox::Cancel);
    Cancel->setObjectName("cancel");
    Cancel->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (!Choice().empty())
            accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(tree_, 1);
    Layout->addWidget(path_);
    Layout->addWidget(Buttons);

    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { TreeCurrentChanged(Current); });
    connect(path_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // A new folder renamed in the tree is the choice under its new name.
    connect(model_, &QFileSystemModel::fileRenamed, this, [this](const QString&, const QString&, const QString&) {
        TreeCurrentChanged(tree_->currentIndex());
    });
    UpdateOk();
}

void TFolderDialog::showEvent(QShowEvent* E)
{
    QDialog::showEvent(E);
    if (initialized_)
        return;
    initialized_ = true;
    path_->setFocus();
    if (info_.Callback)
        Guarded([this] { info_.Callback(this, BFFM_INITIALIZED, 0, info_.Data); });
}

void TFolderDialog::SelectFolder(const std::string& Path)
{
    exactPath_ = WithoutTrailingSlash(Path);
    exactText_ = TextFromPath(exactPath_);
    selecting_ = true;
    const QModelIndex Index = model_->index(exactText_);
    if (Index.isValid()) {
        tree_->setCurrentIndex(Index);
        tree_->scrollTo(Index);
    }
    selecting_ = false;
    path_->setText(exactText_);
}

std::string TFolderDialog::Choice() const
{
    const QString Text = path_->text();
    const std::string Path = !exactText_.isEmpty() && Text == exactText_ ? exactPath_ : WithoutTrailingSlash(PathFromText(Text));
    return DirectoryExists(Path) ? Path : std::string();
}

void TFolderDialog::TreeCurrentChanged(const QModelIndex& Index)
{
    if (selecting_ || !Index.isValid())
        return;
    const QString Text = model_->filePath(Index);
    exactPath_ = WithoutTrailingSlash(PathFromText(Text));
    exactText_ = Text;
    path_->setText(Text);
}

void TFolderDialog::UpdateOk() { ok_->setEnabled(!Choice().empty()); }

void TFolderDialog::MakeNewFolder()
{
    const std::string Parent = Choice();
    if (Parent.empty())
        return;
    const QModelIndex ParentIndex = model_->index(TextFromPath(Parent));
    if (!ParentIndex.isValid())
        return;
    QString Name = "New folder";
    for (int N = 2; QFileInfo::exists(QDir(model_->filePath(ParentIndex)).filePath(Name)); ++N)
        Name = QString("New folder (%1)").arg(N);
    const QModelIndex Made = model_->mkdir(ParentIndex, Name);
    if (!Made.isValid()) {
        ShowMessage("Cannot create a folder in \"" + DisplayText(Parent) + "\".");
        return;
    }
    tree_->setCurrentIndex(Made);
    tree_->scrollTo(Made);
    // The new folder's name can be typed at once.
    tree_->edit(Made);
}

std::string BrowseForFolderDialog(const TBrowseInfo& Info)
{
    if (dialogHandler)
        return dialogHandler(Info);
    QWidget* Owner = Info.Owner ? Info.Owner : QApplication::activeWindow();
    // On the heap: an owner freed while the dialog is open frees it among its children.
    const QPointer<TFolderDialog> Dialog = new TFolderDialog(Info, Owner);
    const bool Accepted = Dialog->exec() == QDialog::Accepted;
    if (!Dialog)
        return {};
    const std::string Chosen = Accepted ? Dialog->Choice() : std::string();
    delete Dialog;
    return Chosen;
}

void SendMessage(TFolderDialog* Window, int Message, std::intptr_t WParam, std::intptr_t LParam)
{
    if (Window && Message == BFFM_SETSELECTION && WParam == 1 && LParam != 0)
        Window->SelectFolder(reinterpret_cast<const char*>(LParam));
}

void SetFolderDialogHandler(std::function<std::string(const TBrowseInfo& Info)> Handler)
{
    dialogHandler = std::move(Handler);
}
