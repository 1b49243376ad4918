#!/usr/bin/env python3
"""Prints a TCP port of the loopback interface that is free now, as the system chooses one. A
server started on it may still find it taken by then: its caller tries again on another."""
import socket

with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    print(probe.getsockname()[1])
