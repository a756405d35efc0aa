/dev/fd/3: line 117: dump: command not found
