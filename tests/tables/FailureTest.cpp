/*
 * Pins down what callers see of a failure: the message bytes, some of the numeric codes, and that
 * the last reason belongs to the thread that set it. The messages are written here as UTF-8 and
 * converted before they are compared.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TableTestSupport.h"
#include "tables/Failure.h"

namespace veskaro::tables {
namespace {

TEST(Failure, Messages_AreTheExactCp936Texts) {
    const std::pair<Failure, const char*> cases[] = {
        {Failure::Unknown, "未知错误"},
        {Failure::FileNotFound, "指定文件未找到"},
        {Failure::InvalidPath, "无效的路径"},
        {Failure::TooManyOpenFiles, "打开文件过多"},
        {Failure::AccessDenied, "指定文件不能被访问"},
        {Failure::SeekFailed, "文件指针定位失败"},
        {Failure::HardwareFault, "访问文件时硬件产生故障"},
        {Failure::SharingViolation, "访问文件时产生共享冲突"},
        {Failure::LockConflict, "加锁文件失败"},
        {Failure::DiskFull, "磁盘空间不够"},
        {Failure::OpenFailed, "打开指定数据库失败"},
        {Failure::NotATable, "指定文件不是数据库文件"},
        {Failure::VersionTooHigh, "指定数据库文件版本太高，无法读入，请升级系统软件"},
        {Failure::InvalidAlias,
         "无效的别名。别名首字符必须为全半角字母或汉字，其他字符必须为全半角字母、全半角数字或汉"
         "字"},
        {Failure::BeforeFirst, "已经越过数据库的首记录"},
        {Failure::AfterLast, "已经越过数据库的末记录"},
        {Failure::LockFailed, "加锁失败"},
        {Failure::UnlockFailed, "解锁失败"},
        {Failure::MemoFileUnreadable, "读入数据库辅助文件失败"},
        {Failure::MemoVersionMismatch, "数据库辅助文件的版本与数据库本身不一致"},
        {Failure::AlreadyOpen, "指定数据库已经被打开"},
        {Failure::OutOfMemory, "分配内存空间失败"},
        {Failure::FieldReadFailed, "读指定字段失败"},
        {Failure::MemoAccessFailed, "访问数据库的辅助文件失败"},
        {Failure::NoCurrentRecord, "现行记录不存在"},
        {Failure::RecordReadFailed, "读记录失败"},
        {Failure::CountReadFailed, "取数据库记录数失败"},
        {Failure::TableNotOpen, "未打开指定数据库"},
        {Failure::NoCurrentTable, "未设置当前数据库"},
        {Failure::NoTableForField, "未指定当前数据库或者指定数据库未打开"},
        {Failure::NoSuchField, "指定字段不存在"},
        {Failure::KindMismatch, "所提供数据的类型与字段类型不匹配"},
        {Failure::PasswordProtected, "未提供数据库访问密码或提供了错误的密码"},
    };
    // The code's number is printed on a mismatch, since the CP936 bytes would be hard to read in a
    // log.
    for (const auto& [code, utf8] : cases) {
        EXPECT_EQ(failureMessage(code), testing::cp936(utf8)) << int(code);
    }
    // The numbers are checked as well as the names, so that reordering the enum cannot shift them
    // unnoticed.
    EXPECT_EQ(int(Failure::LockConflict), -13);
    EXPECT_EQ(int(Failure::PasswordProtected), -78);
    EXPECT_EQ(int(Failure::MemoAccessFailed), -59);
}

TEST(Failure, Reason_IsKeptPerThread) {
    setFailure(Failure::AfterLast);
    // Starts as a value other than None, so that None below can only have come from the new
    // thread.
    Failure seenThere = Failure::Unknown;
    std::thread([&] {
        seenThere = lastFailure().code;
        // Must not reach the first thread, which still has to find AfterLast after the join.
        setFailure(Failure::DiskFull);
    }).join();
    EXPECT_EQ(seenThere, Failure::None);
    EXPECT_EQ(lastFailure().code, Failure::AfterLast);
    EXPECT_EQ(std::string(lastFailure().message), testing::cp936("已经越过数据库的末记录"));
    // The reason outlives the test on this thread, so it is cleared for whichever test runs next.
    clearFailure();
}

}  // namespace
}  // namespace veskaro::tables
