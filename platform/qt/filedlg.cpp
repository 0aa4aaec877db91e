// WinFileDlg over Qt's own (not the desktop's) file dialog, run in the layer's modal loop so
// that timers keep firing while it is up. The FILEDLG record's szFullFile names the directory
// and the filter it opens with ("/home/me/cal/*.CAL", or "*.CAL" for the current directory)
// and receives the chosen full path. Filters match case-insensitively, as on PM.
#include "platform/qt/filedlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <cstring>

#include "platform/core/dialog.h"
#include "platform/core/modal.h"
#include "platform/core/window.h"
#include "platform/qt/controls_shared.h"
#include "platform/qt/driver_private.h"

namespace pmqt {
namespace {

QPointer<QFileDialog>& currentDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

bool hasWildcard(const std::string& s)
{
    return s.find_first_of("*?[") != std::string::npos;
}

// Centres the dialog, at its size, on the owner's top-level window or else on the screen.
void centreOn(QFileDialog* dialog, HWND owner)
{
    QSize size = dialog->size();
    RECTL area;
    HWND top = owner && owner != HWND_DESKTOP ? pmcore::topLevelOf(owner) : NULLHANDLE;
    RECTL screen = {0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    if (pmcore::Window* w = top ? pmcore::findWindow(top) : nullptr)
        area = w->rect;
    else
        area = screen;
    // Centre in PM coordinates, then turn the top edge into the display's y.
    LONG x = (area.xLeft + area.xRight - size.width()) / 2;
    LONG yTopPm = (area.yBottom + area.yTop + size.height()) / 2;
    dialog->move(int(x), int(screen.yTop - yTopPm));
}

// The file system model inside the dialog, where its listing comes from.
QFileSystemModel* modelOf(QFileDialog* dialog)
{
    return dialog->findChild<QFileSystemModel*>();
}

// The list of files in detail (name, size, type, date modified).
QTreeView* detailViewOf(QFileDialog* dialog)
{
    return dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
}

// Each column as wide as its texts and the dialog wide enough for all of them: at Qt's own
// size the size and the date come out cut ("952...tes", "22 Dec...:29:04"). Run again once a
// directory is listed, as the texts are known only then.
void fitColumns(QFileDialog* dialog, HWND owner, bool centre)
{
    QTreeView* view = detailViewOf(dialog);
    if (!view)
        return;
    QHeaderView* header = view->header();
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            view->resizeColumnToContents(column);
    int needed =
        header->length() + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    int missing = needed - view->width();
    if (missing <= 0)
        return;
    dialog->resize(dialog->width() + missing, dialog->height());
    if (centre)
        centreOn(dialog, owner);
}

}  // namespace

FileDialogStart parseFullFile(const std::string& fullFile, const std::string& currentDirectory)
{
    FileDialogStart start;
    size_t slash = fullFile.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : fullFile.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? fullFile : fullFile.substr(slash + 1);
    std::string base = currentDirectory;
    if (base.empty() || base.back() != '/')
        base += '/';
    if (dir.empty())
        dir = base;
    else if (dir[0] != '/')
        dir = base + dir;
    start.directory = dir;
    if (name.empty()) {
        start.filter = "*";
    } else if (hasWildcard(name)) {
        start.filter = name;
    } else {
        start.filter = "*";
        start.fileName = name;
    }
    return start;
}

bool fileDialogShown()
{
    return !currentDialog().isNull() && currentDialog()->isVisible();
}

std::string fileDialogDirectory()
{
    if (!fileDialogShown())
        return {};
    std::string dir = fromQt(currentDialog()->directory().absolutePath());
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string fileDialogFilter()
{
    if (!fileDialogShown())
        return {};
    QStringList filters =
        modelOf(currentDialog()) ? modelOf(currentDialog())->nameFilters() : QStringList();
    return fromQt(filters.join(QLatin1Char(' ')));
}

std::vector<std::string> fileDialogListedNames()
{
    std::vector<std::string> names;
    QFileDialog* dialog = currentDialog();
    QFileSystemModel* model = dialog ? modelOf(dialog) : nullptr;
    if (!model)
        return names;
    QString path = dialog->directory().absolutePath();
    QModelIndex parent = model->index(path);
    // The model lists a directory in a thread of its own: wait until it has.
    QElapsedTimer waited;
    waited.start();
    while (model->canFetchMore(parent) && waited.elapsed() < 3000) {
        model->fetchMore(parent);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    int lastCount = -1;
    while (waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        int count = model->rowCount(parent);
        if (count == lastCount && count > 0)
            break;
        lastCount = count;
    }
    for (int row = 0; row < model->rowCount(parent); ++row)
        names.push_back(fromQt(model->fileName(model->index(row, 0, parent))));
    return names;
}

void answerFileDialog(bool cancel, const std::string& path)
{
    QFileDialog* dialog = currentDialog();
    if (!dialog)
        return;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (cancel) {
        if (QAbstractButton* b = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr)
            b->click();
        else
            dialog->reject();
        return;
    }
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(toQt(path));
    else
        dialog->selectFile(toQt(path));
    QAbstractButton* ok = nullptr;
    if (buttons)
        ok = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                 ? QDialogButtonBox::Save
                                 : QDialogButtonBox::Open);
    if (ok && ok->isEnabled())
        ok->click();
    else
        QMetaObject::invokeMethod(dialog, "accept");
}

}  // namespace pmqt

using namespace pmqt;

HWND WinFileDlg(HWND, HWND owner, PFILEDLG fd)
{
    if (!fd || fd->cbSize != sizeof(FILEDLG) || !QCoreApplication::instance())
        return NULLHANDLE;
    if (fileDialogShown())
        return NULLHANDLE;  // one at a time, as the record is shared
    size_t length = strnlen(fd->szFullFile, CCHMAXPATH);
    if (length >= CCHMAXPATH)
        return NULLHANDLE;
    FileDialogStart start =
        parseFullFile(std::string(fd->szFullFile, length), fromQt(QDir::currentPath()));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QString::fromUtf8(fd->pszTitle ? fd->pszTitle : ""));
    bool save = (fd->fl & FDS_SAVEAS_DIALOG) != 0;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(toQt(start.directory));
    dialog.setNameFilter(toQt(start.filter));
    // PM matched names without regard to case ("*.CAL" lists "work.cal"); say so explicitly.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!start.fileName.empty())
        dialog.selectFile(toQt(start.fileName));
    dialog.resize(dialog.sizeHint().expandedTo(QSize(640, 400)));
    if (fd->fl & FDS_CENTER)
        centreOn(&dialog, owner);
    // Asked from a system-modal dialog (or a window it owns), it must come in front of it.
    if (pmcore::ownedBySystemModal(owner))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    currentDialog() = &dialog;

    // The owner's window takes no input while the dialog is up.
    HWND disabled = NULLHANDLE;
    if (owner && owner != HWND_DESKTOP && owner != HWND_OBJECT) {
        HWND top = pmcore::topLevelOf(owner);
        if (top && WinIsWindowEnabled(top)) {
            WinEnableWindow(top, FALSE);
            disabled = top;
        }
    }

    pmcore::ModalLoop loop;
    loop.kind = pmcore::ModalKind::FileDialog;
    loop.owner = owner;
    loop.caption = fd->pszTitle ? fd->pszTitle : "";
    loop.text = std::string(fd->szFullFile, length);
    loop.style = fd->fl;
    loop.data = fd;
    loop.cancelResult = DID_CANCEL;
    // The owner's window activated (by the window manager, or by a box closing) hands the
    // activation to the dialog (ModalDisplayTest.OpenDialogComesBackInFront...).
    loop.bringToFront = [&dialog] { raiseAndActivate(&dialog, true); };
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&loop](int code) {
        if (!loop.ended)
            pmcore::endModalLoop(loop, code == QDialog::Accepted ? DID_OK : DID_CANCEL);
    });
    const bool centre = (fd->fl & FDS_CENTER) != 0;
    if (QFileSystemModel* model = modelOf(&dialog))
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog, owner, centre] { fitColumns(&dialog, owner, centre); });
    dialog.show();
    fitColumns(&dialog, owner, centre);
    dialog.raise();
    dialog.activateWindow();
    ULONG result = pmcore::runModalLoop(loop);
    currentDialog() = nullptr;
    if (dialog.isVisible())
        dialog.hide();
    if (disabled && pmcore::findWindow(disabled)) {
        WinEnableWindow(disabled, TRUE);
        WinSetActiveWindow(HWND_DESKTOP, disabled);
    }

    // The test seam may answer the loop itself and write the record; that answer stands.
    if (result == DID_OK && dialog.result() != QDialog::Accepted)
        return owner ? owner : HWND_DESKTOP;
    fd->lReturn = LONG(DID_CANCEL);
    if (result == DID_OK && !dialog.selectedFiles().isEmpty()) {
        std::string path =
            fromQt(QDir::cleanPath(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()));
        // A path that does not fit is refused whole rather than cut into another file's name.
        if (path.size() < CCHMAXPATH) {
            std::memcpy(fd->szFullFile, path.c_str(), path.size() + 1);
            fd->lReturn = LONG(DID_OK);
        }
    }
    return owner ? owner : HWND_DESKTOP;
}
