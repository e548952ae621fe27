// The server's own counters of this session (MariaDB 10.11): what went over
// the link. Every COM_QUERY and COM_STMT_EXECUTE counts once in Questions (a
// statement run inside a trigger or routine does not); COM_STMT_PREPARE and
// COM_STMT_RESET are answered commands that Questions leaves out, counted in
// Com_stmt_prepare and Com_stmt_reset; COM_STMT_CLOSE gets no answer, so it
// costs the client no wait. Reading the counters is itself one question.
#pragma once

#include <QtGlobal>

struct SessionCounters {
    qlonglong questions = 0, prepares = 0, resets = 0;

    // The counters of the default connection's session; zeros when they
    // cannot be read.
    static SessionCounters read();
};
