#pragma once

#include <QProcess>
#include <QString>

// Windows: a file held open by another program, as the game holds its save while it writes
// it. `sharing` is what that program lets others do with the file meanwhile: "r" read it, "rw"
// read and write it; never rename or delete it. The program is the tool hold-file; the test
// target defines HAVENTIDE_HOLD_FILE, its path.
class HeldFile {
public:
    HeldFile(const QString& path, const QString& sharing);
    ~HeldFile() { release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool isHeld() const { return held_; }
    QString problem() const { return problem_; } // why it is not held
    void release();                              // the program closes the file and ends

private:
    QProcess holder_;
    bool held_ = false;
    QString problem_;
};
