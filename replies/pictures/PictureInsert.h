// 插入图片 of the reply editor: the operator picks a picture file, which is brought into
// the folder 图片 beside the reply table (PictureImport.h), and {图片:NAME} goes into
// 正文 in place of its selection, or at its caret. A file that is no picture, or a copy
// that fails, is said in a message box and nothing is inserted.
//
// Threads: UI thread.
#pragma once

#include <string>

#include "platform/File.h"
#include "replies/pictures/PictureImport.h"
#include "ui/WindowLayer.h"

namespace veskaro::replies {

class PictureInsert {
public:
    PictureInsert(ui::WindowLayer& layer, platform::FileSystem& files)
        : layer_(layer), files_(files) {}

    // The folder pictures go into (path text), and how a file is told to be a picture.
    // Until then the button does nothing.
    void keepPicturesIn(std::string folder, PictureCheck isPicture) {
        folder_ = std::move(folder);
        isPicture_ = std::move(isPicture);
    }

    // 插入图片 clicked.
    void insert();

private:
    ui::WindowLayer& layer_;
    platform::FileSystem& files_;
    std::string folder_;
    PictureCheck isPicture_;
};

}  // namespace veskaro::replies
