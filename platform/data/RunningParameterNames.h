#pragma once
// The :NAMEs of the statement a Query runs on this thread, so that a backend's refusal
// of a value names the field it was meant for.
#include <QStringList>

namespace orven::detail {

class RunningParameterNames {
public:
    explicit RunningParameterNames(const QStringList& names);
    ~RunningParameterNames();
    RunningParameterNames(const RunningParameterNames&) = delete;
    RunningParameterNames& operator=(const RunningParameterNames&) = delete;

    // The name of positional parameter i (from 0); its number when no Query runs it.
    static QString name(int i);

private:
    const QStringList* m_previous;
};

} // namespace orven::detail
