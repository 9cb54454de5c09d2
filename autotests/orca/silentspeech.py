# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A speech server for Orca that says nothing. Orca still writes every utterance to its debug
# file ("SPEECH OUTPUT: '...'"), which is what the tests read, and it never waits on a speech
# dispatcher that cannot start where there is no sound.
from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "silent"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def getInfo(self):
        return ["silent", "silent"]

    def getVoiceFamilies(self):
        return []
