/*
 * Takes one click through to the reply text: a file dialog gives a path, importPicture turns it
 * into an outcome and a name, and the outcome selects either a message box or the insertion. Every
 * early return comes before the editor is touched, so its text and selection stay as they were.
 * The folder and the picture check come from keepPicturesIn, which has to run first.
 */
#include "replies/pictures/PictureInsert.h"

#include "ui/MessageTitle.h"
#include "ui/forms/Names.h"

namespace veskaro::replies {

namespace {

namespace names = ui::names;
using platform::FileError;
using Outcome = PictureImport::Outcome;

constexpr const char* kFilterLabel =
    "\xcd\xbc\xc6\xac (*.png;*.jpg;*.jpeg;*.bmp;*.gif)" /* 图片 (*.png;*.jpg;*.jpeg;*.bmp;*.gif) */;
constexpr const char* kFilterPatterns = "*.png;*.jpg;*.jpeg;*.bmp;*.gif";
// The literal is broken before BMP on purpose: a hex escape takes in every hex digit after it, so
// \xa2 followed directly by the B would be read as one longer escape.
constexpr const char* kNotPicture =
    "\xd5\xe2\xb8\xf6\xce\xc4\xbc\xfe\xb2\xbb\xca\xc7\xc4\xdc\xb6\xc1\xb3\xf6\xb5\xc4\xcd\xbc\xc6"
    "\xac\xa3\xa8PNG\xa1\xa2JPEG\xa1\xa2"
    "BMP \xbb\xf2 GIF\xa3\xa9\xa3\xac\xc3\xbb\xd3\xd0\xb2\xe5\xc8\xeb\xa1\xa3"
    /* 这个文件不是能读出的图片（PNG、JPEG、BMP 或 GIF），没有插入。 */;
constexpr const char* kReadFailed =
    "\xb6\xc1\xb2\xbb\xb3\xf6\xcb\xf9\xd1\xa1\xb5\xc4\xce\xc4\xbc\xfe\xa3\xac\xc3\xbb\xd3\xd0\xb2"
    "\xe5\xc8\xeb\xa1\xa3" /* 读不出所选的文件，没有插入。 */;
constexpr const char* kCopyFailed =
    "\xcd\xbc\xc6\xac\xc3\xbb\xd3\xd0\xb8\xb4\xd6\xc6\xb5\xbd\xa1\xb0\xcd\xbc\xc6\xac\xa1\xb1\xce"
    "\xc4\xbc\xfe\xbc\xd0\xa3\xac\xc3\xbb\xd3\xd0\xb2\xe5\xc8\xeb\xa3\xba"
    /* 图片没有复制到“图片”文件夹，没有插入： */;
constexpr const char* kTokenStart = "{\xcd\xbc\xc6\xac:" /* {图片: */;

// Why a copy failed, in the operator's words.
const char* reasonText(FileError error) {
    switch (error) {
        case FileError::DiskFull:
            return "\xb4\xc5\xc5\xcc\xd2\xd1\xc2\xfa" /* 磁盘已满 */;
        case FileError::AccessDenied:
            return "\xc3\xbb\xd3\xd0\xc8\xa8\xcf\xde" /* 没有权限 */;
        case FileError::SharingViolation:
        case FileError::LockConflict:
            return "\xce\xc4\xbc\xfe\xd5\xfd\xb1\xbb\xca\xb9\xd3\xc3" /* 文件正被使用 */;
        default:
            return "\xc6\xe4\xcb\xfb\xb4\xed\xce\xf3" /* 其他错误 */;
    }
}

}  // namespace

void PictureInsert::insert() {
    if (!isPicture_) return;
    const std::optional<std::string> chosen =
        layer_.chooseFileToOpen(names::kReplyEditor, {kFilterLabel, kFilterPatterns});
    if (!chosen) return;
    const PictureImport imported = importPicture(files_, folder_, *chosen, isPicture_);
    switch (imported.outcome) {
        case Outcome::NotPicture:
            layer_.messageBox(kNotPicture, ui::kMessageTitle);
            return;
        case Outcome::ReadFailed:
            layer_.messageBox(kReadFailed, ui::kMessageTitle);
            return;
        case Outcome::CopyFailed:
            // kCopyFailed ends in a full-width colon, so the reason follows it with no separator.
            layer_.messageBox(std::string(kCopyFailed) + reasonText(imported.error),
                              ui::kMessageTitle);
            return;
        case Outcome::Copied:
        case Outcome::InFolder:
            // Both outcomes go on to the insertion, which needs just the name.
            break;
    }
    // The window may have closed while the dialog was open (the program ending).
    if (!layer_.isOpen(names::kReplyEditor)) return;
    // A name of a.png puts {图片:a.png} in the text.
    layer_.replaceSelection(names::kReplyEditor, names::kEditorBody,
                            kTokenStart + imported.name + "}");
    layer_.focus(names::kReplyEditor, names::kEditorBody);
}

}  // namespace veskaro::replies
