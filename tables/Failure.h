// Failure reasons of the table layer: a negative code and its CP936 message, kept per
// thread. Every operation sets it: to the reason when it fails, to none when it succeeds.
#pragma once

#include <cstdint>

namespace veskaro::tables {

enum class Failure : int32_t {
    None = 0,
    Unknown = -1,            // 未知错误
    FileNotFound = -3,       // 指定文件未找到
    InvalidPath = -4,        // 无效的路径
    TooManyOpenFiles = -5,   // 打开文件过多
    AccessDenied = -6,       // 指定文件不能被访问
    SeekFailed = -10,        // 文件指针定位失败
    HardwareFault = -11,     // 访问文件时硬件产生故障
    SharingViolation = -12,  // 访问文件时产生共享冲突
    LockConflict = -13,      // 加锁文件失败
    DiskFull = -14,          // 磁盘空间不够
    OpenFailed = -21,        // 打开指定数据库失败
    NotATable = -22,         // 指定文件不是数据库文件
    VersionTooHigh = -23,  // 指定数据库文件版本太高，无法读入，请升级系统软件
    InvalidAlias =
        -24,  // 无效的别名。别名首字符必须为全半角字母或汉字，其他字符必须为全半角字母、全半角数字或汉字
    BeforeFirst = -25,          // 已经越过数据库的首记录
    AfterLast = -26,            // 已经越过数据库的末记录
    LockFailed = -28,           // 加锁失败
    UnlockFailed = -29,         // 解锁失败
    MemoFileUnreadable = -35,   // 读入数据库辅助文件失败
    MemoVersionMismatch = -36,  // 数据库辅助文件的版本与数据库本身不一致
    AlreadyOpen = -38,          // 指定数据库已经被打开
    OutOfMemory = -45,          // 分配内存空间失败
    FieldReadFailed = -46,      // 读指定字段失败
    MemoAccessFailed = -59,     // 访问数据库的辅助文件失败
    NoCurrentRecord = -60,      // 现行记录不存在
    RecordReadFailed = -62,     // 读记录失败
    CountReadFailed = -65,      // 取数据库记录数失败
    TableNotOpen = -66,         // 未打开指定数据库
    NoCurrentTable = -67,       // 未设置当前数据库
    NoTableForField = -68,      // 未指定当前数据库或者指定数据库未打开
    NoSuchField = -69,          // 指定字段不存在
    KindMismatch = -72,         // 所提供数据的类型与字段类型不匹配
    PasswordProtected = -78,    // 未提供数据库访问密码或提供了错误的密码
};

struct FailureReason {
    Failure code = Failure::None;
    const char* message = "";  // CP936
};

// The CP936 message of a code ("" for None or an unknown code).
const char* failureMessage(Failure code);

// Whether the reason is another process's lock: a moment's wait may get past it, where
// any other failure would only repeat.
inline bool isLockRefusal(Failure code) {
    return code == Failure::LockConflict || code == Failure::LockFailed ||
           code == Failure::SharingViolation;
}

// This thread's latest reason.
FailureReason lastFailure();
void setFailure(Failure code);
void clearFailure();

}  // namespace veskaro::tables
